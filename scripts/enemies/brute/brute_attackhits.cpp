// What the Brute's armed zones hit: the rodeo grab while it lies, otherwise a hit whose direction, code,
// kind and damage come from the attack action; each object once per attack.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolframe.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

namespace scripts::Brute
{
namespace
{
// The history of touched objects has one slot per attack zone, so it can remember no more objects
// than there are zones.
constexpr std::int32_t kTouchedSlots = static_cast<std::int32_t>(kZones);
// While mi_State holds this value a broken-footed Brute starts no further grab; kRodeoGrab is the
// state a grab moves it to.
constexpr std::int32_t kRodeoHeld = 134;
constexpr std::int32_t kRodeoGrab = 155;

// Cross product of v with the world's up axis (0, 0, 1): v turned a quarter clockwise seen from
// above, with its height dropped. For example (1, 0, 5) gives (0, -1, 0).
MATH_Vector CrossUp(const MATH_Vector& v)
{
    return {v.y, -v.x, 0.0f};
}

bool Touched(const AI_Instance* self, ObjRef object)
{
    for (std::int32_t i = 0; i < kTouchedSlots; ++i)
    {
        if (Designates(static_cast<ObjRef>(GetAt(self, mai_AttackZone_Touched, i)), object))
        {
            return true;
        }
    }
    return false;
}

// Keeps the Brute's zones from hitting the Brute itself, its feet or its knees, since the zones
// sit on these same objects and would find them.
bool OwnPart(const AI_Instance* self, ObjRef object)
{
    for (const Var<ObjRef> part : {mo_Me, mo_LeftFoot, mo_RightFoot, mo_LeftKnee, mo_RightKnee})
    {
        if (Designates(Get(self, part), object))
        {
            return true;
        }
    }
    return false;
}
} // namespace

// Gathers what overlaps one armed zone and passes each new object to the grab, to a direct hit or
// to fn_Attack_HitObject. The out value becomes 1 as soon as the zone finds something, even if
// every object found is then skipped, so it tells of contact and not of a hit sent.
void fn_AttackZone_CollectHits(ObjRef brute, std::int32_t* touched, ObjRef zone, const MATH_Vector&)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    *touched = 0;
    if (!self)
    {
        return;
    }
    std::uint32_t found[16] = {};
    const std::int32_t n = AI_Col_CollectObjectsInZone(ObjectOf(zone), {found, 16}, 3, 2, 3, 0, 1);
    if (n <= 0)
    {
        return;
    }
    *touched = 1;
    // The count is checked against 16 as well as n, because n is the call's answer and found has
    // room for 16 references.
    for (std::int32_t i = 0; i < n && i < 16; ++i)
    {
        const ObjRef object = found[i];
        if (object == kNoObject || OwnPart(self, object) || Touched(self, object))
        {
            continue;
        }
        // Raised for any new foreign object, before the kind is known, so an object that is
        // skipped further down also sets it.
        Set(self, mb_Charge_Stop, 1);
        const std::int32_t action = AI_Act_GetAction(frame.object());
        // The grab needs the broken-foot behaviour and one of the actions 37 to 44. The state test
        // keeps a grab already held from being asked for again.
        if (RunsBehaviour(self, mfn_FootBroken) && Get(self, mi_State) != kRodeoHeld &&
            (action == 37 || InRange(action, 38, 44)))
        {
            // Actions 38 and 39 ask the combat manager for interaction 160, and 37 and 40 to 44
            // for 161. The answer is not read: the Brute enters the grab state either way.
            const std::int32_t code = action == 38 || action == 39 ? 160 : 161;
            std::int32_t answer = 0;
            Combat_Manager::fni_ActorCommInteract(&answer, brute, Get(self, mo_Enemy), code);
            Set(self, mi_State, kRodeoGrab);
            // The grab writes straight into slot 0, replacing what was there, so this object is
            // skipped by the Touched test on later passes.
            SetAt(self, mai_AttackZone_Touched, 0, static_cast<std::int32_t>(object));
            continue;
        }
        const bool fighting = RunsBehaviour(self, mfn_Fight);
        const std::int32_t state = Get(self, mi_State);
        // Outside the fight behaviour, zones hit in states 16 and 17 and in no other state.
        if (!fighting && state != 16 && state != 17)
        {
            continue;
        }
        if (fighting && AI_Rand_Int(0, 2) == 0)
        {
            Set(self, mi_State, 62);
        }
        // The kind is read from the object that was hit, not from the zone. Kinds 4 and 8 take no
        // hit and are not written to the history.
        const std::int32_t kind = AI_Col_GetZoneUserByte(ObjectOf(object), 2);
        if (kind == 4 || kind == 8)
        {
            continue;
        }
        if (kind == 64)
        {
            // Kind 64 bypasses the direction, type and damage lookups: it gets a fixed 9999 damage
            // and a zero direction.
            fn_Attack_SendHit(brute, object, 0, 2, 5, 5, 2, Get(self, mi_Attack_HitParam), 9999.0f, {}, 0.0f);
            continue;
        }
        fn_Attack_HitObject(brute, object);
    }
}

// Records the object, then sends the hit. An object already in the history is still hit when this
// is called, so leaving out repeats is up to the caller, as fn_AttackZone_CollectHits does with
// Touched.
void fn_Attack_HitObject(ObjRef brute, ObjRef object)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    if (!self || object == kNoObject)
    {
        return;
    }
    if (!Touched(self, object))
    {
        std::int32_t slot = 0;
        // A slot holding 0 is free, so the search stops at the first one and fills the history
        // from the front.
        while (slot < kTouchedSlots && GetAt(self, mai_AttackZone_Touched, slot) != 0)
        {
            ++slot;
        }
        if (slot < kTouchedSlots)
        {
            SetAt(self, mai_AttackZone_Touched, slot, static_cast<std::int32_t>(object));
        }
        else
        {
            // With the history full the object goes unrecorded, but the hit below is still sent.
            Diag_Hook("AI Error: ZDE history is out of bound. Need to use a bigger array");
        }
    }
    fn_Attack_HitWithDirection(brute, object);
}

// Works out the hit from the action now playing, so it must run while the attack's action is still
// set. Stomp-like cases take their direction from the line between the feet, swipes from the
// movement of the hand; other actions keep a zero direction and code 5.
void fn_Attack_HitWithDirection(ObjRef brute, ObjRef object)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* me = frame.object();
    if (!self)
    {
        return;
    }
    const std::int32_t a = AI_Act_GetAction(me);
    MATH_Vector direction{};
    std::int32_t code = 5;
    const ObjRef enemy = Get(self, mo_Enemy);
    MATH_Vector sight{};
    AI_Obj_GetSight(me, &sight);
    const MATH_Vector home = Get(self, mv_Home);
    // Measured from mv_Home and not from the Brute's present position.
    const MATH_Vector toEnemy{PositionOf(enemy).x - home.x, PositionOf(enemy).y - home.y, PositionOf(enemy).z - home.z};
    if (enemy != kNoObject)
    {
        MATH_Vector enemySight{};
        AI_Obj_GetSight(ObjectOf(enemy), &enemySight);
        MATH_Vector left{};
        MATH_Vector right{};
        fnv_LeftFoot_GetPosition(brute, &left);
        fnv_RightFoot_GetPosition(brute, &right);
        if (a == 122 || a == 123)
        {
            direction = CrossUp({right.x - left.x, right.y - left.y, right.z - left.z});
            // Code 5 when both look the same way (dot product above 0), otherwise 6. Actions 118
            // and 119 below test the opposite sign, so there 5 means that the two face each other.
            code = COL_Dot(enemySight, sight) > 0.0f ? 5 : 6;
        }
        else if (a == 118 || a == 119)
        {
            direction = CrossUp(Unit({left.x - right.x, left.y - right.y, left.z - right.z}));
            // The perpendicular of the foot line can point to either side, so it is flipped when
            // it leads away from the enemy. With direction (0, -1, 0) and toEnemy (0, 3, 0) the
            // dot product is -3 and the result is (0, 1, 0).
            if (COL_Dot(direction, toEnemy) <= 0.0f)
            {
                direction = {-direction.x, -direction.y, -direction.z};
            }
            code = COL_Dot(enemySight, sight) < 0.0f ? 5 : 6;
        }
    }
    const bool swipe = a == 108 || a == 115 || InRange(a, 125, 130);
    const std::int32_t kind = swipe ? 1 : 5;
    if (swipe)
    {
        const MATH_Vector last = Get(self, mv_Hand_LastPosition);
        const bool right = a == 108 || a == 128 || a == 129;
        const bool left = a == 115 || a == 126 || a == 127;
        // bhv_BodyFollow clears mv_Hand_LastPosition outside swipes, so zero means that no earlier
        // hand position exists to measure from; the swipe then uses toEnemy like 125 and 130.
        if (!IsZero(last) && (right || left))
        {
            OBJ_GameObject* hand = AI_Ani_GetChannelObject(me, right ? 9 : 8);
            if (!hand)
            {
                Diag_Hook(right ? "C_Bone_ChannelID_RightHand chanel is not set"
                                : "C_Bone_ChannelID_LeftHand chanel is not set");
            }
            MATH_Vector at = PositionOf(RefOf(hand));
            // The stored position was flattened in the same way, so both heights must be zero for
            // the direction to stay level. From (1, 2, 0) to (1, 3, 0) the swipe strikes along (0,
            // 1, 0).
            at.z = 0.0f;
            direction = Unit({at.x - last.x, at.y - last.y, at.z - last.z});
        }
        else
        {
            // Actions 125 and 130 have no hand of their own: they strike toward the enemy.
            direction = Unit(toEnemy);
        }
    }
    if (!InRange(code, 1, 8))
    {
        Diag_Hook("AI Debug: Current Action Used", {static_cast<float>(a)});
        Diag_Hook("AI Debug: Attack Custom Bit", {static_cast<float>(code)});
        Diag_Hook("Invalid Attack Direction");
    }
    std::int32_t type = 0;
    std::int32_t damage = 0;
    // The action gives the type and the type gives the damage, so this order matters. Action 122
    // is type 3 and deals 5; action 108 is type 2 and deals 10.
    fni_GetAttackTypeByAction(brute, &type, a);
    fni_GetDammageByAttackType(brute, &damage, type);
    fn_Attack_SendHit(brute, object, kind, 3, code, 5, 2, Get(self, mi_Attack_HitParam), static_cast<float>(damage),
                      direction, 0.0f);
}

// The action groups do not overlap, so the order of the tests does not change the answer. Actions
// outside the groups become type 0, which still deals 10 damage in fni_GetDammageByAttackType.
void fni_GetAttackTypeByAction(ObjRef, std::int32_t* out, std::int32_t action)
{
    if (InRange(action, 37, 44))
    {
        *out = 5;
    }
    else if (action == 106 || action == 107 || action == 113 || action == 114 || action == 118 || action == 119)
    {
        *out = 4;
    }
    else if (action == 108 || action == 115 || InRange(action, 125, 130) || action == 174 || action == 176)
    {
        *out = 2;
    }
    else if (action == 111 || action == 112 || action == 116 || action == 117)
    {
        *out = 1;
    }
    else if (action == 122 || action == 123)
    {
        *out = 3;
    }
    else if (action == 124 || action == 164 || action == 165)
    {
        *out = 7;
    }
    else
    {
        *out = 0;
    }
}

// Accepts types 0 to 7; any other is reported and deals 0. A new type from
// fni_GetAttackTypeByAction needs a case here.
void fni_GetDammageByAttackType(ObjRef, std::int32_t* out, std::int32_t type)
{
    switch (type)
    {
    case 0:
    case 2:
        *out = 10;
        break;
    case 1:
    case 4:
    case 5:
    case 7:
        *out = 15;
        break;
    case 3:
    case 6:
        *out = 5;
        break;
    default:
        Diag_Hook("fni_GetDammageByAttackType::Unsupported attack");
        *out = 0;
        break;
    }
}

} // namespace scripts::Brute
