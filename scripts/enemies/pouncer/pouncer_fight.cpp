/*
 * Picks what the actor does at close range and moves it out of the way between those picks.
 * bhv_Fight hands each ended action to Decide, which sets a mode, and for some modes a behaviour
 * too, or returns false so that Leave switches to the leap. The dodge check follows, and a dodge
 * found there runs in bhv_Dodge, which switches back to the fight when its action has ended.
 * Positions, distance, item flags and time come from the instance variables that fn_Sense fills,
 * so it has to run earlier in the frame.
 */
#include "scripts/enemies/pouncer/pouncer_fight.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/pouncer/pouncer_arrival.h"
#include "scripts/enemies/pouncer/pouncer_behaviours.h"
#include "scripts/enemies/pouncer/pouncer_comm.h"
#include "scripts/enemies/pouncer/pouncer_flags.h"
#include "scripts/enemies/pouncer/pouncer_keys.h"
#include "scripts/enemies/pouncer/pouncer_links.h"
#include "scripts/enemies/pouncer/pouncer_messages.h"
#include "scripts/enemies/pouncer/pouncer_tracks.h"
#include "scripts/enemies/pouncer/pouncer_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Pouncer
{
namespace
{
// Modes are action numbers: fn_Sense reads mi_Mode back from the running action, which is how
// bhv_Dodge tells which hop has ended.
constexpr std::int32_t kFightModeLeave = 5;
constexpr std::int32_t kModeTimedAttack = 6;
constexpr std::int32_t kModeWait = 7;
constexpr std::int32_t kModeTurn = 8;
constexpr std::int32_t kModeStepForward = 9;
constexpr std::int32_t kModeStepBack = 10;
constexpr std::int32_t kModeSideRight = 11;
constexpr std::int32_t kModeSideLeft = 12;
constexpr std::int32_t kModeCloseVariant = 13;
constexpr std::int32_t kFightModeClose = 14;
constexpr std::int32_t kFightModeBackJump = 15;
constexpr std::int32_t kModeCloseFacing = 18;
constexpr std::int32_t kModeDodgeRight = 19;
constexpr std::int32_t kModeDodgeLeft = 20;
constexpr std::int32_t kModeDodgeBack = 21;
constexpr std::int32_t kModeLeapOver = 22;
constexpr std::int32_t kModeLeapOverLanding = 23;

constexpr std::int32_t kFightCommQuery = 0x10000000;
constexpr std::int32_t kFightCommState = 0x1000000;
constexpr std::int32_t kFightCommMayAct = 0x2000000;
constexpr std::int32_t kAskStriking = 1;
constexpr std::int32_t kFightAskSeen = 4;
constexpr std::int32_t kFightAskMayBeJumped = 64;
constexpr std::int32_t kAskMayDodge = 8;
constexpr std::int32_t kMaskFight = 4;

// Distances are compared squared, which spares a root: 25 is 5 units, 49 is 7, 36 is 6, 5 is about
// 2.24 and 6 about 2.45. The height limit is a plain length.
constexpr float kLeaveDistanceSq = 25.0f;
constexpr float kWaitDistanceSq = 49.0f;
constexpr float kCloseDistanceSq = 5.0f;
constexpr float kLeaveHeight = 4.0f;
// Compared with an offset that is not normalised: with a sight of length 1 the target has to be
// more than 2 units behind, not merely out of view.
constexpr float kBehindDot = -2.0f;
// The cosine of 80 degrees, so directions up to 80 degrees apart still pass.
constexpr float kBackJumpCosine = 0.173648f;
constexpr float kDodgeDistanceSq = 36.0f;
constexpr float kLeapOverDistanceSq = 6.0f;

// The tested bit has the same value as kGridMark, so a cell marked by another actor counts as
// blocked. The actor's own marks would too, had fn_Sense not lifted them.
bool CellBlocked(const MATH_Vector& at)
{
    return (AI_Grid_GetCellAtPoint(&at) & kCellBlocked) != 0;
}

// A lost target gives a zero speed, which fails both tests made with it: above 0.9 in
// fni_CheckDodge and below -0.8 in LeapOverTarget.
MATH_Vector TargetSpeed(AI_Instance* self)
{
    MATH_Vector speed{};
    if (OBJ_GameObject* target = ObjectOf(Get(self, mo_Target)))
    {
        AI_Dyn_GetSpeed(target, &speed);
    }
    return speed;
}

// The actor behind its target and facing the target's back, armoured, and the target lets it on.
bool MayJumpOnBack(ObjRef me, AI_Instance* self)
{
    const MATH_Vector toTarget = COL_Sub(Get(self, mv_TargetPos), Get(self, mv_Pos));
    const float length = std::sqrt(COL_Dot(toTarget, toTarget));
    const MATH_Vector targetSight = Get(self, mv_TargetSight);
    // The order matters: length is tested before the division by it, and the target is asked last,
    // once time, distance and both angles already fit.
    return Get(self, mi_HasArmour) != 0 && Get(self, mf_Now) > Get(self, mf_StateTime) &&
           Get(self, mf_TargetDistSq) < kLeaveDistanceSq &&
           COL_Dot(targetSight, Get(self, mv_Sight)) > kBackJumpCosine && length > 0.0f &&
           COL_Dot(COL_Mul(toTarget, 1.0f / length), targetSight) > kBackJumpCosine &&
           Asked(me, Get(self, mo_Target), kFightCommState, kFightAskMayBeJumped) != 0;
}

// The decision of an ended action; false when the actor leaves.
bool Decide(ObjRef me, AI_Instance* self)
{
    const ObjRef target = Get(self, mo_Target);
    std::int32_t attackers = 0;
    // The answer is kept in the instance because fni_CheckDodge picks its chance by it and
    // fn_ChooseMove its dialog line, also in frames without a decision.
    Enemies_FightManager::fni_Target_HasAttackers(CoordinatorOf(Coordinator::FightManager), &attackers, me, target, 0);
    Set(self, mi_TargetHasAttackers, attackers);
    std::int32_t flags = Get(self, mi_Flags) | kFlagInFight;
    const MATH_Vector here = Get(self, mv_Pos);
    // The cell is compared as a whole, not by a bit. An actor getting up on a cell that another
    // has marked leaves with kFlagGettingUp still set; otherwise the flag drops below and the
    // actor goes back on the grid.
    if ((flags & kFlagGettingUp) && AI_Grid_GetCellAtPoint(&here) == kGridMark)
    {
        Set(self, mi_Flags, flags);
        return false;
    }
    Set(self, mi_Flags, (flags & ~kFlagGettingUp) | kFlagOnCell);
    const std::int32_t sense = Get(self, mi_Sense);
    const float distanceSq = Get(self, mf_TargetDistSq);
    // Slow motion and hold-off suppress leaving altogether, so the target is not even asked then.
    if (!(sense & (kSenseSlowMotion | kSenseHoldOff)) &&
        (distanceSq > kLeaveDistanceSq || std::fabs(here.z - Get(self, mv_TargetPos).z) > kLeaveHeight ||
         Asked(me, target, kFightCommQuery, kFightAskSeen, 5) != 0))
    {
        return false;
    }
    // Since anything beyond 25 has left above, the distance test here matters in slow motion: at 8
    // units, 64 exceeds 25 and the actor leaves in normal time, but in slow motion it stays and 64
    // >= 49 makes it wait. At 6 units in slow motion, 36 passes on to the attacks and moves below.
    if (distanceSq >= kWaitDistanceSq || (sense & kSenseHoldOff))
    {
        fn_SetMode(me, kModeWait);
    }
    else if (MayJumpOnBack(me, self))
    {
        fn_SetMode(me, kFightModeBackJump);
        SwitchTo(Behaviour::Reaction);
    }
    else if (!(Get(self, mi_Flags) & kFlagWeak) && Get(self, mf_Now) > Get(self, mf_AttackTime) &&
             Asked(me, target, kFightCommQuery, kAskStriking) != 0)
    {
        Set(self, mf_AttackTime, DueTime(me, 15.0f));
        fn_Dialog_RandomPlay(me, 0);
        fn_SetMode(me, kModeTimedAttack);
    }
    else if (((Get(self, mi_Flags) & kFlagAttackGranted) || attackers == 0) && distanceSq < kCloseDistanceSq)
    {
        std::int32_t mode = kFightModeClose;
        // A striking target overrides the random variant, which is drawn only when the actor has
        // one.
        if (Asked(me, target, kFightCommQuery, kAskStriking) != 0)
        {
            mode = kModeCloseFacing;
        }
        else if (Get(self, mi_AttackVariant) != 0 && AI_Rand_Int(0, 4) == 0)
        {
            mode = kModeCloseVariant;
        }
        fn_SetMode(me, mode);
        SwitchTo(Behaviour::CloseAttack);
    }
    else
    {
        fn_ChooseMove(me);
    }
    return true;
}

// With kFlagOnCell gone, fn_Grid_Occupy stops holding the actor to free cells and marking the one
// below it, so the leap can cross occupied ground.
void Leave(ObjRef me, AI_Instance* self)
{
    Set(self, mi_Flags, Get(self, mi_Flags) & ~(kFlagOnCell | kFlagInFight));
    fn_SetMode(me, kFightModeLeave);
    SwitchTo(Behaviour::Leap);
}

// A dodge started: its mode, a line, its due time, no held object striking.
void StartDodge(ObjRef me, AI_Instance* self, std::int32_t mode)
{
    fn_SetMode(me, mode);
    fn_Dialog_RandomPlay(me, (Get(self, mi_Flags) & kFlagWeak) ? 4 : 2);
    Set(self, mf_DodgeTime, DueTime(me, 4.0f));
    Set(self, mi_Flags, Get(self, mi_Flags) & ~(kFlagWeaponStrikes | kFlagShieldStrikes));
    SwitchTo(Behaviour::Dodge);
    fn_RandomizeAnimSpeed(me);
}

// Wants the target close, level, ahead and running at the actor. With sight (1, 0, 0), a target 2
// units ahead gives 4 < 6 and a dot of 2 > 0.8, and its speed of (-3, 0, 0) gives -3 < -0.8. The
// free line is then searched from 2 units ahead, about where that target stands.
bool LeapOverTarget(ObjRef me, AI_Instance* self)
{
    const MATH_Vector here = Get(self, mv_Pos);
    const MATH_Vector target = Get(self, mv_TargetPos);
    if (Get(self, mf_TargetDistSq) >= kLeapOverDistanceSq || std::fabs(here.z - target.z) >= 0.5f ||
        AI_Rand_Int(0, 2) != 0)
    {
        return false;
    }
    const MATH_Vector sight = Get(self, mv_Sight);
    if (!(COL_Dot(COL_Sub(target, here), sight) > 0.8f && COL_Dot(TargetSpeed(self), sight) < -0.8f))
    {
        return false;
    }
    MATH_Vector from{here.x + 2.0f * sight.x, here.y + 2.0f * sight.y, here.z + 2.0f * sight.z};
    std::int32_t free = 0;
    fni_Grid_FindFreeLine(me, &free, &from, sight, 2, 1);
    if (free == 0)
    {
        return false;
    }
    // Taken off its cell, the actor is not pushed back from the target's cell by fn_Grid_Occupy;
    // bhv_Dodge puts it back on the grid after the hop.
    Set(self, mi_Flags, Get(self, mi_Flags) & ~kFlagOnCell);
    fn_Destination_Reserve(me);
    return true;
}

// Sideways and back: the lines start where the previous search left the actor's position.
std::int32_t HopMode(ObjRef me, OBJ_GameObject* actor, AI_Instance* self)
{
    MATH_Vector side{};
    AI_Obj_GetWorldAxisX(actor, &side);
    // The right side is tried on one value of the draw alone, while left and then back are tried
    // whenever nothing was found before them. A result of 0 means no hop.
    if (AI_Rand_Int(0, 2) == 1 && FindFreeLineFrom(me, self, mv_Pos, side, 3, 3))
    {
        return kModeDodgeRight;
    }
    if (FindFreeLineFrom(me, self, mv_Pos, COL_Mul(side, -1.0f), 3, 3))
    {
        return kModeDodgeLeft;
    }
    if (FindFreeLineFrom(me, self, mv_Pos, COL_Mul(Get(self, mv_Sight), -1.0f), 3, 3))
    {
        return kModeDodgeBack;
    }
    return 0;
}
} // namespace

int bhv_Fight()
{
    OBJ_GameObject* actor = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(actor);
    fn_FightManager_Update(me);
    const std::int32_t item = Get(self, mi_Sense) & kItemFlagsMask;
    // Turning takes the whole frame: neither a decision nor a dodge is made, and an action that
    // may not be interrupted plays on even with the target behind.
    if ((item & kItemInterruptible) &&
        COL_Dot(COL_Sub(Get(self, mv_TargetPos), Get(self, mv_Pos)), Get(self, mv_Sight)) < kBehindDot)
    {
        fn_SetMode(me, kModeTurn);
        SwitchTo(Behaviour::Reaction);
        return kGoOn;
    }
    if (AI_Act_IsActionEnded(actor) != 0 && !Decide(me, self))
    {
        Leave(me, self);
    }
    // Decide drops this flag, so an actor getting up cannot dodge before an action has ended on a
    // cell that is not marked.
    if (!(Get(self, mi_Flags) & kFlagGettingUp))
    {
        std::int32_t dodged = 0;
        fni_CheckDodge(me, &dodged, 1);
    }
    return kGoOn;
}

int bhv_Dodge()
{
    OBJ_GameObject* actor = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(actor);
    const bool slowMotion = (Get(self, mi_Sense) & kSenseSlowMotion) != 0;
    // bhv_Physics leaves this mask alone while the dodge runs, so it is set here each frame: on in
    // slow motion, off in normal time. It goes back on below when the hop ends.
    AI_Col_ChangeZoneMaskA(actor, slowMotion ? kMaskFight : 0, slowMotion ? 0 : kMaskFight);
    if (AI_Act_IsActionEnded(actor) == 0)
    {
        return kGoOn;
    }
    // The leap has a second action for its landing. The behaviour still changes in this frame, and
    // bhv_Fight makes no decision until the landing action has ended.
    if (Get(self, mi_Mode) == kModeLeapOver)
    {
        fn_SetMode(me, kModeLeapOverLanding);
    }
    AI_Col_ChangeZoneMaskA(actor, kMaskFight, 0);
    // fn_Sense has lifted the destination mark at the start of the frame, so dropping the flag is
    // enough to free that cell. From now on the cell under the actor is marked instead.
    Set(self, mi_Flags, (Get(self, mi_Flags) & ~kFlagDestination) | kFlagOnCell);
    SwitchTo(Behaviour::Fight);
    return kGoOn;
}

void fn_ChooseMove(ObjRef pouncer)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const MATH_Vector here = Get(self, mv_Pos);
    const MATH_Vector sight = Get(self, mv_Sight);
    const float distanceSq = Get(self, mf_TargetDistSq);
    // Steps forward beyond about 2.24 units and back below about 1.41, each time only if the cell
    // one sight length that way is free. A blocked step, or a distance between the two, leads to
    // the side search.
    if (distanceSq > kCloseDistanceSq && !CellBlocked({here.x + sight.x, here.y + sight.y, here.z + sight.z}))
    {
        fn_SetMode(pouncer, kModeStepForward);
    }
    else if (distanceSq < 2.0f && !CellBlocked(COL_Sub(here, sight)))
    {
        fn_SetMode(pouncer, kModeStepBack);
    }
    else
    {
        MATH_Vector side{};
        AI_Obj_GetWorldAxisX(frame.object(), &side);
        const std::int32_t right = FindFreeLineFrom(pouncer, self, mv_Pos, side, 1, 0) ? 1 : 0;
        const std::int32_t left = FindFreeLineFrom(pouncer, self, mv_Pos, COL_Mul(side, -1.0f), 1, 0) ? 1 : 0;
        const std::int32_t sides = right + 2 * left;
        // Only one free side gives a side step: right alone is 1, left alone is 2. With both free,
        // 1 + 2 = 3 makes the actor wait, as does 0.
        fn_SetMode(pouncer, sides == 1 ? kModeSideRight : sides == 2 ? kModeSideLeft : kModeWait);
        fn_RandomizeAnimSpeed(pouncer);
    }
    // The draw (in [0, 1]) is truncated and masked with the attackers' count: a line of index 1 only on a
    // draw of exactly 1.0 while that count is odd.
    const auto draw = static_cast<std::int32_t>(AI_Rand_Float(0.0f, 1.0f)) & Get(self, mi_TargetHasAttackers);
    fn_Dialog_RandomPlay(pouncer, static_cast<float>(draw) >= 0.5f ? 1 : 3);
}

void fni_CheckDodge(ObjRef pouncer, std::int32_t* out, std::int32_t timedAllowed)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    const float chance =
        Get(self, mi_TargetHasAttackers) != 0 ? Get(self, mf_DodgeChanceCrowd) : Get(self, mf_DodgeChance);
    const std::int32_t sense = Get(self, mi_Sense);
    if (!(Get(self, mf_TargetDistSq) < kDodgeDistanceSq && (sense & kItemInterruptible) && !(sense & kSenseHoldOff)))
    {
        return;
    }
    // A timed dodge needs neither luck nor the manager's leave. The due time moves on in
    // StartDodge alone, so a try that finds no free cell is repeated at the next check.
    if (timedAllowed != 0 && Get(self, mf_Now) > Get(self, mf_DodgeTime))
    {
        fni_TryDodge(pouncer, out);
        return;
    }
    // The offset points from target to actor and neither vector is normalised: at 3 units a speed
    // of 0.4 straight at the actor gives 1.2 and passes, 0.2 gives 0.6 and fails. The manager is
    // asked last, after the draw.
    if (AI_Rand_Float(0.0f, 1.0f) < chance &&
        COL_Dot(TargetSpeed(self), COL_Sub(Get(self, mv_Pos), Get(self, mv_TargetPos))) > 0.9f &&
        Asked(pouncer, CoordinatorOf(Coordinator::CombatManager), kFightCommMayAct, kAskMayDodge) != 0)
    {
        fni_TryDodge(pouncer, out);
    }
}

void fni_TryDodge(ObjRef pouncer, std::int32_t* out)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    // The leap comes first because its conditions are the narrower ones; it reserves its
    // destination only on success, so a refusal leaves the hops unaffected.
    const std::int32_t mode = LeapOverTarget(pouncer, self) ? kModeLeapOver : HopMode(pouncer, frame.object(), self);
    if (mode == 0)
    {
        return;
    }
    StartDodge(pouncer, self, mode);
    *out = 1;
}

} // namespace scripts::Pouncer
