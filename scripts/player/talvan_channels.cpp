// The objects the player holds on its channels: the fixed placement of the one in channel 50, and the grab
// point on a held strand.
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aimdfrope.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{

// Places what the player holds: the object in channel 50 gets one fixed local placement, and a
// held strand is told how far along it the hand grips. Both work from the actor's current state
// and keep nothing between calls; with channel 50 empty the placement does nothing.
void fn_PlaceChannel50Object(ObjRef actor)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* held = AI_Ani_GetChannelObject(frame.object(), 50);
    if (held)
    {
        AI_Obj_SetLocalPlacement(held, {0.019028f, 0.045458f, 0.004691f}, {-0.021f, -0.948093f, -0.317298f},
                                 {0.970939f, -0.095018f, 0.219657f}, {0.238405f, 0.303464f, -0.922536f});
    }
}

void fn_UpdateStrandGrabPoint(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // A non-zero mb_StrandCaught picks the second hand's effector, zero the first's.
    OBJ_GameObject* hand =
        ObjectOf(Get(instance, Get(instance, mb_StrandCaught) ? mo_Hand2Effector : mo_Hand1Effector));
    MATH_Vector at{};
    MATH_Vector axis{};
    MATH_Vector sight{};
    MATH_Vector from{};
    AI_Obj_GetPosition(hand, &at);
    AI_Obj_GetWorldAxisX(hand, &axis);
    AI_Obj_GetSight(frame.object(), &sight);
    OBJ_GameObject* contact = ObjectOf(Get(instance, mo_HangObject));
    AI_Obj_GetPosition(contact, &from);
    // The grip lies 0.2 along the hand's X axis and 0.1 back against the player's sight.
    const MATH_Vector point = COL_Sub(COL_Add(at, COL_Mul(axis, 0.2f)), COL_Mul(sight, 0.1f));
    const MATH_Vector toPoint = COL_Sub(point, from);
    MATH_Vector local{};
    AI_Obj_DirToLocal(contact, &toPoint, &local);
    // Only the part along the contact's own Y axis counts, without its sign: (0.3, -0.8, 0.1)
    // gives a distance of 0.8.
    local.x = 0.0f;
    local.z = 0.0f;
    AI_Mdf_SetRopeGrabDistance(ObjectOf(Get(instance, mo_StrandSegment)), COL_Length(local));
}

} // namespace scripts::Talvan
