/*
 * Gives outside callers the player's state through single fields of his instance, and through his
 * linked head and hair where the answer depends on them. The calls keep nothing between them and
 * need no order. Ending an interaction is the longest path: fn_EndInteraction passes to
 * EndPushPullIfHeld, which checks the state and sub-state before it chooses how to stop.
 */
#include "scripts/player/talvan_outercalls.h"

#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
bool InPushPull(AI_Instance* instance)
{
    const std::int32_t sub = Get(instance, mi_SubState);
    return Get(instance, mi_State) == state::PushPull && sub >= substate::PushPull.first &&
           sub <= substate::PushPull.last;
}
} // namespace

void fn_SetWorldAlternative(ObjRef player, std::int32_t alternative)
{
    Procedure frame(player, kModel);
    Set(frame.instance(), mi_WorldAlternative, alternative);
}

void fnv_GetHeadPosition(ObjRef player, MATH_Vector* out)
{
    Procedure frame(player, kModel);
    *out = {};
    ObjRef head = kNoObject;
    fno_GetLinkedFigure(player, &head);
    OBJ_GameObject* object = ObjectOf(head);
    // A head handle that no longer resolves falls back to the player, and with neither object the
    // result stays the zero vector.
    if (OBJ_GameObject* from = object ? object : frame.object())
    {
        AI_Obj_GetPosition(from, out);
    }
}

void fni_GetMoveState(ObjRef player, std::int32_t* out)
{
    Procedure frame(player, kModel);
    *out = Get(frame.instance(), mi_LedgeKind);
}

void fnb_UsesParts(ObjRef player, std::int32_t* out)
{
    ObjRef head = kNoObject;
    ObjRef hair = kNoObject;
    fno_GetLinkedFigure(player, &head);
    fno_GetLinkedPartner(player, &hair);
    *out = ObjectOf(head) && ObjectOf(hair) ? 1 : 0;
}

bool EndPushPullIfHeld(ObjRef player)
{
    Procedure frame(player, kModel);
    AI_Instance* instance = frame.instance();
    if (!InPushPull(instance))
    {
        return false;
    }
    // The last sub-state of the range is the held move, which gets a proper end; the earlier ones
    // are abandoned.
    if (Get(instance, mi_SubState) == substate::PushPull.last)
    {
        fn_EndPushPull(player);
    }
    else
    {
        fn_AbortPushPull(player);
    }
    return true;
}

void fn_EndInteraction(ObjRef player)
{
    EndPushPullIfHeld(player);
}

} // namespace scripts::Talvan
