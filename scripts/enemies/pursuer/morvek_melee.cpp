// Morvek's melee hits: the hit tests of its armed hit objects each frame, and the hurt they send.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/pursuer/morvek_hits.h"
#include "scripts/enemies/pursuer/morvek_messages.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

#include <algorithm>

namespace scripts::Morvek
{
namespace
{
constexpr auto kMeleeMeleeHit = V<std::int32_t>("mb_Melee_Hit");
constexpr auto mi_Hurt_Param = V<std::int32_t>("mi_Hurt_Param");
constexpr auto mv_Hit_Origin = V<MATH_Vector>("mv_Hit_Origin");
constexpr auto mao_Hit_History = RunOf<ObjRef>(kVars, "mao_Hit_History");
constexpr std::int32_t kHitting = 1;

// Compares resolved objects instead of references, so an entry matches whenever it leads to the
// same object.
bool InHistory(const AI_Instance* self, OBJ_GameObject* object)
{
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mao_Hit_History.count); ++i)
    {
        if (ObjectOf(GetAt(self, mao_Hit_History, i)) == object)
        {
            return true;
        }
    }
    return false;
}
} // namespace

// The state and object arrays share an index: slot i is tested only while its state is 1.
void fn_Hits_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mai_Hit_State.count); ++i)
    {
        if (GetAt(self, mai_Hit_State, i) == kHitting)
        {
            std::int32_t touched = 0;
            fn_HitObject_HitTest(actor, &touched, GetAt(self, mao_Hit_Object, i), {0.0f, -1.0f, 1.0f});
        }
    }
}

// Reports through touched whether the box overlaps anything at all, even the Morvek itself or an
// object already hit. The loop then decides what the contact means for each object.
void fn_HitObject_HitTest(ObjRef actor, std::int32_t* touched, ObjRef hitObject, const MATH_Vector&)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *touched = 0;
    OBJ_GameObject* box = ObjectOf(hitObject);
    if (!self || !box)
    {
        return;
    }
    std::uint32_t found[Morvek::kTouchingMost] = {};
    const std::int32_t count = Morvek::CollectTouching(box, found);
    *touched = count > 0 ? 1 : 0;
    OBJ_GameObject* me = ObjectOf(Get(self, mo_Now_Me));
    for (std::int32_t i = 0; i < count; ++i)
    {
        OBJ_GameObject* object = ObjectOf(found[i]);
        if (!object || object == me || InHistory(self, object))
        {
            continue;
        }
        // Set before the guard is looked at, so a contact that does no harm still counts as a hit.
        Set(self, kMeleeMeleeHit, 1);
        const std::int32_t guard = AI_Col_GetZoneUserByte(object, 2);
        // Zones with 4 or 8 take no hurt and are not passed on to the history either, so they are
        // looked at again on the next frame.
        if (guard == 4 || guard == 8)
        {
            continue;
        }
        // Zones with 64 are sent their hurt right here, with a fixed 9999 and no direction,
        // instead of going through the history.
        if (guard == 64)
        {
            fn_Msg_SendHurt(actor, RefOf(object), 0, 2, 5, 5, 2, Get(self, mi_Hurt_Param), 9999.0f, {}, 0.0f);
            continue;
        }
        // Any other object is only handed on; this test sends it no hurt itself.
        fn_Hurt_History_Add(actor, RefOf(object));
    }
}

// Sends one hurt to the target. Only action 94 gives it a direction; for other actions the vector
// stays zero and the third argument is 5 instead of 1.
void fn_Hit_Send(ObjRef actor, ObjRef target)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const bool directed = AI_Act_GetAction(frame.object()) == 94;
    MATH_Vector direction{};
    if (directed)
    {
        const MATH_Vector origin = Get(self, mv_Hit_Origin);
        MATH_Vector to{};
        // A stored origin of exactly zero counts as none, and the direction then runs from the
        // Morvek to its target.
        if (origin.x == 0.0f && origin.y == 0.0f && origin.z == 0.0f)
        {
            to = COL_Sub(PositionOf(Get(self, mo_Target)), PositionOf(actor));
        }
        else
        {
            MATH_Vector hand = PositionOf(Get(self, mo_Bone_LeftHand));
            // Taking the origin's height for the hand keeps the direction level: it follows the
            // left hand's sweep in the plane only.
            hand.z = origin.z;
            to = COL_Sub(hand, origin);
        }
        AI_Vec_Normalize(&to, &direction);
    }
    std::int32_t damage = 0;
    // Kind 0 is asked for whatever the action, so the damage sent is 25.
    fni_GetDammageByAttackType(actor, &damage, 0);
    fn_Msg_SendHurt(actor, target, directed ? 1 : 5, 3, 5, 5, 2, Get(self, mi_Hurt_Param), static_cast<float>(damage),
                    direction, 0.0f);
}

// A plain table from attack kind to damage; the actor is not used. An unknown kind is reported and
// gives 0, so out is written on every path.
void fni_GetDammageByAttackType(ObjRef, std::int32_t* out, std::int32_t kind)
{
    switch (kind)
    {
    case 0:
        *out = 25;
        return;
    case 1:
    case 4:
        *out = 20;
        return;
    case 2:
        *out = 10;
        return;
    case 3:
    case 6:
        *out = 5;
        return;
    case 5:
    case 7:
        *out = 15;
        return;
    default:
        Diag_Hook("fni_GetDammageByAttackType::Unsupported attack");
        *out = 0;
        return;
    }
}

} // namespace scripts::Morvek
