/*
 * Chooses and starts a Horde actor's attacks and keeps the books on its attack turn. A choice is
 * made only while mb_AttackGranted is set, and it ends either in an action or in the turn going
 * back through fn_Attack_Release. Action, range, weight and use count sit in parallel tables under
 * one index, with action 0 for an empty slot; counting a use raises the other weights and so
 * shifts later choices. Consent of the target or the combat manager is asked by message, and
 * distances are handled as squares throughout.
 */
#include "scripts/enemies/horde/horde_attacks.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_contacts.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_target.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/enemies/pursuer/morvek_message.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

namespace scripts::Horde
{
namespace
{

constexpr std::int32_t kPosition = 0x10000000;
constexpr std::int32_t kAreYou = 0x2000000;
constexpr std::int32_t kCanIDo = 0x1000000;
constexpr std::int32_t kSpecialTimer = 13;
constexpr std::int32_t kAttacksChargeTimer = 14;
constexpr std::int32_t kChargeRun = 76;
constexpr std::int32_t kFallback = 79;
constexpr std::int32_t kSpecial = 83;

// The band bounds by code: (code, low bound, high bound).
struct Band
{
    std::int32_t code;
    float low;
    float high;
};
// The bounds are squared distances, so code 5 spans 9 to 225, which is 3 to 15 units. Low and high
// are looked up separately, so a caller may pair the low of one code with the high of another.
constexpr Band kBands[] = {{1, 0.1f, 0.1f},      {2, 1.25f, 1.25f},    {5, 9.0f, 225.0f},     {6, 9.0f, 225.0f},
                           {8, 8.0f, 8.0f},      {9, 9.0f, 9.0f},      {12, 81.0f, 99999.0f}, {13, 36.0f, 99999.0f},
                           {14, 121.0f, 100.0f}, {15, 400.0f, 400.0f}, {21, 169.0f, 225.0f},  {22, 144.0f, 196.0f},
                           {80, 1e10f, 1e10f}};

// An unknown code logs and yields 0, which as a low bound admits every distance and as a high
// bound only distance 0.
float Bound(std::int32_t code, bool low)
{
    for (const Band& band : kBands)
    {
        if (band.code == code)
        {
            return low ? band.low : band.high;
        }
    }
    Diag_Hook("NOT Supported", {static_cast<float>(code)});
    return 0.0f;
}
} // namespace

// Height is left out and no root is taken, so limits must be squared too: offsets of 3 and 4 give
// 25, not 5.
float DistanceSqXY(const MATH_Vector& a, const MATH_Vector& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

bool Asks(ObjRef actor, ObjRef receiver, std::int32_t code, std::int32_t flags, std::int32_t parameter)
{
    std::int32_t yes = 0;
    fni_ActorComm_Ask(actor, &yes, receiver, code, flags, parameter);
    return yes != 0;
}

bool FightTimerRuns(std::int32_t timer)
{
    std::int32_t running = 0;
    Enemies_FightManager::fni_Timer_IsRunning(Keys()[kFightManager], &running, timer);
    return running != 0;
}

bool BoostedCharger(const AI_Instance* self)
{
    return Get(self, mb_Charger) != 0 && Get(self, mb_Boost) != 0;
}

// Code and flags are joined into one id, for example 8192 | 0x1000000 = 0x1002000, so a code must
// not reach into the flag bits. Only an answer id of exactly 1 is a yes; any other id reads as no.
void fni_ActorComm_Ask(ObjRef actor, std::int32_t* out, ObjRef receiver, std::int32_t code, std::int32_t flags,
                       std::int32_t parameter)
{
    Procedure frame(actor, kModel);
    AI_Message request{};
    Morvek::fn_ActorComm_MakeMessage(actor, &request, code | flags, parameter, 0);
    AI_Message answer{};
    Combat_Manager::fnm_ActorComm(&answer, receiver, &request);
    *out = answer.id == 1 ? 1 : 0;
}

// Each way out after the first check either starts an action or releases the turn, so that a
// granted turn is not held by an actor that does nothing with it.
void fn_Attack_Select(ObjRef actor, std::int32_t current, float distance)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mb_AttackGranted) == 0)
    {
        return;
    }
    const std::int32_t surface = Get(self, mi_Surface);
    if (surface == 2)
    {
        // On surface 2 the tables and the distance play no part: the wall side alone picks 88 or
        // 89, and without a side the turn goes back.
        const std::int32_t side = Get(self, mi_WallSide);
        if (side == 1 || side == 2)
        {
            fn_Action_Set(actor, side == 1 ? 88 : 89, -1, 1, 1);
            return;
        }
        fn_Attack_Release(actor, 1);
        return;
    }
    if (surface != 1)
    {
        fn_Attack_Release(actor, 1);
        return;
    }
    const ObjRef target = Get(self, mo_Target);
    std::int32_t choice = -1;
    // A yes to this query opens the special attack, which comes before the weighted choice.
    if (target != kNoObject && Asks(actor, target, 1, kPosition))
    {
        std::int32_t special = 0;
        fni_Attack_CheckSpecial(actor, &special);
        if (special != 0)
        {
            fni_Attack_GetSpecial(actor, &choice);
        }
        else
        {
            std::int32_t sync = 0;
            fni_SyncAttack_Check(actor, &sync);
            fni_Attack_GetBest(actor, &choice, distance);
        }
    }
    else if (current == 114)
    {
        // After action 114 the run is chosen directly, without the timer and distance tests of
        // fni_Attack_IsAllowed.
        choice = kChargeRun;
    }
    else
    {
        fni_Attack_GetBest(actor, &choice, distance);
    }
    if (choice == -1)
    {
        fn_Attack_Release(actor, 1);
        return;
    }
    fn_Action_Set(actor, choice, -1, 1, 1);
}

// Until an entry reaches the distance, the longest reach wins; from then on only entries beyond
// the distance count, and the highest weight wins. With distance 10 and (reach, weight) of (4, 9),
// (8, 1), (16, 3), (25, 5), all allowed, the pick moves through each in turn and ends on the last,
// as 8 > 4, 3 > 0 and 5 > 3.
void fni_Attack_GetBest(ObjRef actor, std::int32_t* out, float distance)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t best = -1;
    std::int32_t bestWeight = 0;
    float bestReach = 0.0f;
    bool inRange = false;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttacks); ++i)
    {
        const std::int32_t action = GetAt(self, mai_AttackAction, i);
        if (action == 0)
        {
            continue;
        }
        const float reach = GetAt(self, maf_AttackRange, i);
        // An entry that reaches the distance exactly sets the flag without being considered (kept).
        inRange = inRange || reach >= distance;
        // Once the flag is set, entries that fall short are passed over, but a short one picked
        // earlier stays unless a later entry replaces it.
        if (!(reach > distance || !inRange))
        {
            continue;
        }
        std::int32_t allowed = 0;
        fni_Attack_IsAllowed(actor, &allowed, action, distance);
        if (allowed == 0)
        {
            continue;
        }
        const std::int32_t weight = GetAt(self, mai_AttackWeight, i);
        // Both comparisons are strict, so the earlier entry keeps a tie, and an entry in range
        // needs a weight above 0 to be picked.
        if (inRange ? weight > bestWeight : reach > bestReach)
        {
            best = action;
            bestWeight = inRange ? weight : bestWeight;
            bestReach = inRange ? bestReach : reach;
        }
    }
    *out = best == -1 ? kFallback : best;
}

// Only two actions carry conditions; everything else is allowed, whether or not it is in the
// tables.
void fni_Attack_IsAllowed(ObjRef actor, std::int32_t* out, std::int32_t action, float distance)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 1;
    if (action == kChargeRun)
    {
        const ObjRef target = Get(self, mo_Target);
        *out = FightTimerRuns(kAttacksChargeTimer) || Asks(actor, target, 1, kPosition) || distance < 9.0f ? 0 : 1;
    }
    else if (action == kFallback)
    {
        *out = BoostedCharger(self) ? 0 : 1;
    }
}

// Takes the first slot holding the action; an action not in the tables yields 0.
void fnf_Attack_GetRange(ObjRef actor, float* out, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0.0f;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttacks); ++i)
    {
        if (GetAt(self, mai_AttackAction, i) == action)
        {
            *out = GetAt(self, maf_AttackRange, i);
            return;
        }
    }
}

// The timer has to be idle before the target is asked, and only a yes to 8192 then permits the
// special.
void fni_Attack_CheckSpecial(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = !FightTimerRuns(kSpecialTimer) && Asks(actor, Get(frame.instance(), mo_Target), 8192, kCanIDo) ? 1 : 0;
}

void fni_Attack_GetSpecial(ObjRef, std::int32_t* out)
{
    *out = kSpecial;
}

void fni_SyncAttack_Check(ObjRef, std::int32_t* out)
{
    Diag_Hook("Horde:: Check to perform a Sync. Attack");
    *out = 0;
}

void fni_SyncAttack_Select(ObjRef, std::int32_t* out)
{
    Diag_Hook("Horde:: Select a Sync. Attack");
    *out = 0;
}

void fn_Attack_Combo(ObjRef, std::int32_t, float)
{
    Diag_Hook("NO COMBO");
}

// Two separate grounds lead to 1: the position of target and combat manager, or a strike request
// that is armed. An actor with a wall side set gets 0 before either is looked at.
void fni_Attack_WantStrike(ObjRef actor, std::int32_t* out, std::int32_t current)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || Get(self, mi_WallSide) != 0)
    {
        return;
    }
    const ObjRef combat = Keys()[kCombatManager];
    const ObjRef target = Get(self, mo_Target);
    const float h = DistanceSqXY(PositionOf(target), Get(self, mv_Position));
    bool yes = false;
    // Only a charger without boost takes this route, and only after the combat manager has said
    // yes to code 8.
    if (Get(self, mb_Charger) != 0 && Get(self, mb_Boost) == 0 && Asks(actor, combat, 8, kAreYou))
    {
        AI_Message request{};
        Morvek::fn_ActorComm_MakeMessage(actor, &request, 0x10012E, 0, 0);
        AI_Message answer{};
        Combat_Manager::fnm_ActorComm(&answer, combat, &request);
        // The low 20 bits carry the message number: the request holds 302 there and the answer
        // must hold 301. It must also name this actor itself, with the target within 3 units, as h
        // is a square.
        yes = (answer.id & 0xFFFFF) == 301 && Designates(answer.object, Get(self, mo_Self)) && target != kNoObject &&
              h <= 9.0f;
    }
    if (!yes)
    {
        // In state 205 a failed condition here makes the result 1 at once, without looking at the
        // distance. In other states applies is true, and the near test below decides.
        const bool applies =
            Get(self, mi_State) != 205 || (!Asks(actor, combat, 8, kAreYou) && !Asks(actor, target, 3, kPosition) &&
                                           Asks(actor, target, 8192, kCanIDo));
        yes = !applies || (target != kNoObject && h <= 9.0f && Asks(actor, target, 1, kPosition) &&
                           !Asks(actor, target, 8192, kCanIDo));
    }
    // An armed request counts only while the current action lies outside 54 to 59.
    const bool friendly =
        Get(self, mb_StrikeRequest) != 0 && Get(self, mb_StrikeArmed) != 0 && (current < 54 || current > 59);
    *out = yes || friendly ? 1 : 0;
}

// Both ends are included and measured flat: for codes 5 and 5, an object 10 units away gives 9 <=
// 100 <= 225, so out is 1. An object that does not resolve gives 0.
void fni_Target_IsInBand(ObjRef actor, std::int32_t* out, ObjRef object, std::int32_t lowCode, std::int32_t highCode)
{
    Procedure frame(actor, kModel);
    *out = 0;
    if (!ObjectOf(object))
    {
        return;
    }
    const float h = DistanceSqXY(PositionOf(actor), PositionOf(object));
    *out = Bound(lowCode, true) <= h && h <= Bound(highCode, false) ? 1 : 0;
}

// Predicts by adding an offset to the vector from actor to object and squaring the flat length.
// For an object other than the target at (4, 0), with speed (2, 0) and shift (1, 0), x is 4 + 2 -
// 1 = 5 and out is 25, provided the sight test below passes.
void fnf_Target_GetPredictedDistanceSq(ObjRef actor, float* out, ObjRef object, std::int32_t noShift)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0.0f;
    OBJ_GameObject* o = ObjectOf(object);
    if (!self || !o)
    {
        return;
    }
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(o, &speed);
    const MATH_Vector here = Get(self, mv_Position);
    const MATH_Vector there = PositionOf(object);
    // An object with no flat speed has no heading to use, so the direction from the actor to it
    // stands in.
    const MATH_Vector u = NormalizedXY(speed.x != 0.0f || speed.y != 0.0f ? speed : COL_Sub(there, here));
    // When that direction agrees too little with the target sight, nothing is predicted and the
    // present distance is returned, height included, unlike the flat result further down.
    if (COL_Dot(u, Get(self, mv_TargetSight)) <= 0.436332f)
    {
        *out = COL_LengthSq(COL_Sub(there, here));
        return;
    }
    const bool isTarget = Designates(Get(self, mo_Target), object);
    // For the current target the stored position and attack offset are used; any other object has
    // none stored, so its live position and speed serve.
    const MATH_Vector v = isTarget ? COL_Sub(Get(self, mv_TargetPos), here) : COL_Sub(there, here);
    const MATH_Vector offset = isTarget ? Get(self, mv_AttackOffset) : speed;
    MATH_Vector p{v.x + offset.x, v.y + offset.y, 0.0f};
    // The shift is taken off only if the caller did not refuse it and the offset is long enough: a
    // length of 0.5 squares to 0.25 and passes, 0.4 gives 0.16 and does not.
    if (noShift == 0 && COL_LengthSq(offset) > 0.225f)
    {
        const MATH_Vector shift = Get(self, mv_AttackShift);
        p.x -= shift.x;
        p.y -= shift.y;
    }
    *out = p.x * p.x + p.y * p.y;
}

void fni_Behaviour_IsFight(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    // A stored address of 0 is ruled out first, or it would match a track that has no function.
    const std::uint32_t fight = Get(frame.instance(), mfn_Behaviour_Fight);
    *out = fight != 0 && ADDR32_FromPtr(AI_Flow_GetTrackFunction(2)) == fight ? 1 : 0;
}

// Leaves the used entry's weight alone and adds a random 1 to 5 to each other filled slot, so
// attacks not used lately gain on it in fni_Attack_GetBest. An action not in the tables changes
// nothing.
void fn_Attack_CountUse(ObjRef actor, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t used = -1;
    // The loop stops at the first match, so an action listed twice is counted on its first slot,
    // while its second slot gains weight like the others.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttacks) && used < 0; ++i)
    {
        used = GetAt(self, mai_AttackAction, i) == action ? i : -1;
    }
    if (used < 0)
    {
        return;
    }
    SetAt(self, mai_AttackUses, used, WrappingSum(GetAt(self, mai_AttackUses, used), 1));
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttacks); ++i)
    {
        if (i != used && GetAt(self, mai_AttackAction, i) != 0)
        {
            SetAt(self, mai_AttackWeight, i, WrappingSum(GetAt(self, mai_AttackWeight, i), AI_Rand_Int(1, 5)));
        }
    }
}

// The granted flag is the guard and is cleared before the turn goes back, so a repeated call does
// nothing. mo_Target must still be the one the turn was taken for, since it is passed on here.
void fn_Attack_Release(ObjRef actor, std::int32_t value)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mb_AttackGranted) == 0)
    {
        return;
    }
    Set(self, mb_AttackGranted, 0);
    Set(self, mb_Combo, 0);
    common::AttackTurn_GiveBack(Keys()[kFightManager], Get(self, mo_Self), Get(self, mo_Target), value);
}

void fnv_GetAttackOffset(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mv_AttackOffset);
}

void fnv_GetAttackShift(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mv_AttackShift);
}

// Turns the actor toward the object at once, then brings the stored heading, look direction and
// turn timers into line with the result.
void fn_Sight_Set(ObjRef actor, ObjRef object, float blend, std::int32_t keepSide)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mb_Debug) != 0)
    {
        Diag_Hook("Set Sight: Force Instant = Actor");
    }
    if (!self || !ObjectOf(object))
    {
        return;
    }
    common::InstantTurn turn{Get(self, mv_Position), Get(self, mv_Forward), {}, blend, keepSide != 0, true};
    fnv_GetAttackShift(actor, &turn.velocity);
    MATH_Vector d{};
    MATH_Vector speed{};
    // The speed is written back only when the turn reports true; the steps after it run in either
    // case.
    if (common::fnb_Turn_Instant(frame.object(), turn, PositionOf(object), &d, &speed, nullptr))
    {
        AI_Dyn_SetSpeed(frame.object(), &speed);
    }
    MATH_Vector sight{};
    // The heading is read back from the object after the turn, so the stored one matches what the
    // engine holds.
    AI_Obj_GetSight(frame.object(), &sight);
    Set(self, mv_Forward, sight);
    fn_LookDir_Set(actor, d, 0);
    Set(self, mf_TurnTimer, 0.0f);
    Set(self, mf_Turn_Speed, 0.0f);
    fn_Self_Refresh(actor);
    // The same target is set again after the refresh, since the actor's heading has changed under
    // it.
    if (Get(self, mo_Target) != kNoObject)
    {
        fn_Target_Set(actor, Get(self, mo_Target));
    }
}

} // namespace scripts::Horde
