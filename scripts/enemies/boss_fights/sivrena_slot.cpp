/*
 * Decides whether the boss should move towards its place around the target, and which action does
 * it. fnb_Slot_MoveWanted answers 0 or 1; fni_Slot_MoveAction answers an action number, with -1
 * for no move. Both begin with Read, which gathers the situation in an Approach but also rewrites
 * the stored slot dot and cross, so a call leaves state behind for the next. The two alert states
 * link them: the first procedure answers for states 1 and 2, while the second acts on state 1 and
 * moves it on to 2 or 0.
 */
#include "scripts/enemies/boss_fights/sivrena_slot.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/boss_fights/sivrena_fight.h"
#include "scripts/enemies/boss_fights/sivrena_reach.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/boss_fights/sivrena_small.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/horde/horde_attacks.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vectors.h"

#include <cmath>

namespace scripts::Sivrena
{
namespace
{
constexpr std::int32_t kSlotNotEnterable = 0x20;
constexpr std::int32_t kLeftStep = 30;
constexpr std::int32_t kRightStep = 31;
constexpr std::int32_t kSlotIdle = 5;
constexpr std::int32_t kNoMove = -1;
constexpr std::int32_t kAlertOn = 1;
constexpr std::int32_t kAlertTaken = 2;
constexpr float kAligned = 0.087266f;
constexpr float kFacingSlot = 0.349066f;
constexpr float kSideTurn = 0.785398f;
constexpr float kNearSlot = 0.825467f;
constexpr float kWallSide = 0.523599f;
constexpr std::int32_t kBodyReport = 128;
constexpr std::int32_t kLineMask = 0x30018;

bool SlotIsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// What both procedures read of the boss's place against its slot and its target.
struct Approach
{
    ObjRef me;
    AI_Instance* self;
    OBJ_GameObject* object;
    ObjRef target;
    std::int32_t current;
    float u;      // the side the slot lies on (the height of the cross product)
    float x;      // the target's squared horizontal distance
    float p;      // how far the running animation has played
    bool pressed; // the target keeps the boss at a distance
};

// Fills the Approach and updates the slot variables on the way. A positive u means the slot lies
// to the left: with sight along x and the slot along y the cross product's height is +1, which
// SideOf turns into action 30.
Approach Read(ObjRef me, AI_Instance* self, OBJ_GameObject* object, std::int32_t current)
{
    Approach a{me, self, object, Get(self, mo_Target), current, 0.0f, 0.0f, ActionProgress(object), false};
    const MATH_Vector sight = Get(self, mv_Nav_Sight);
    const MATH_Vector here = Get(self, mv_Nav_Position);
    const MATH_Vector centre = Get(self, mv_LayoutSlotCentre);
    const MATH_Vector there = Get(self, mv_Target_Position);
    // A stored cross of exactly zero selects the wanted direction instead. That branch writes
    // nothing back, so Read never leaves it by itself; other code has to store a non-zero cross
    // first.
    if (!SlotIsZero(Get(self, mv_Slot_Cross)))
    {
        MATH_Vector d = FlatUnit(COL_Sub(centre, here));
        MATH_Vector facing = sight;
        // When the slot does not lie on the target's side of the boss, the line from slot to
        // target is measured against the reversed sight instead.
        if (COL_Dot(d, Get(self, mv_Target_Dir)) <= 0.0f)
        {
            d = FlatUnit(COL_Sub(there, centre));
            facing = COL_Mul(sight, -1.0f);
        }
        Set(self, mf_Slot_Dot, COL_Dot(d, facing));
        Set(self, mv_Slot_Cross, COL_Cross(facing, d));
        a.u = Get(self, mv_Slot_Cross).z;
    }
    else
    {
        a.u = COL_Cross(sight, Get(self, mv_Nav_WantedDir)).z;
    }
    const float dx = there.x - here.x;
    const float dy = there.y - here.y;
    // The distance stays squared, so the limit 7.5 used below means about 2.74 units, and 1.0
    // means 1 unit.
    a.x = dx * dx + dy * dy;
    a.pressed = a.target != kNoObject && Answers(me, a.target, 1, 0x10000000, 0);
    return a;
}

bool Running(void (*test)(ObjRef, std::int32_t*, std::int32_t), const Approach& a)
{
    std::int32_t yes = 0;
    test(a.me, &yes, a.current);
    return yes != 0;
}

bool WithinReach(const Approach& a, std::int32_t useReach, std::int32_t addExtra)
{
    std::int32_t yes = 0;
    fnb_Target_WithinReach(a.me, &yes, a.target, useReach, addExtra);
    return yes != 0;
}

bool InBand(const Approach& a, std::int32_t low, std::int32_t high)
{
    std::int32_t yes = 0;
    Horde::fni_Target_IsInBand(a.me, &yes, a.target, low, high);
    return yes != 0;
}

bool SlotBlocked(const AI_Instance* self, Var<std::int32_t> cell)
{
    return (Get(self, cell) & kSlotNotEnterable) != 0;
}

// The last step of a wanted move: no move with the three cells ahead and beside blocked, nor along a line
// that the fight grid blocks before the target.
std::int32_t LineCheck(const Approach& a, std::int32_t answer)
{
    // All three cells must be blocked; one open cell is enough to go on to the line scan.
    if (SlotBlocked(a.self, mi_Nav_CellFront) && SlotBlocked(a.self, mi_Nav_CellLeft) &&
        SlotBlocked(a.self, mi_Nav_CellRight))
    {
        return 0;
    }
    const MATH_Vector there = Get(a.self, mv_Target_Position);
    MATH_Vector reached{};
    Combat_Manager::fnv_ScanGrid_Line(Keys()[kCombatManager], &reached, kLineMask, Get(a.self, mv_Nav_Position), there);
    const bool stopped = reached.x != there.x || reached.y != there.y || reached.z != there.z;
    // Only a result that differs from the target's position and has an x of exactly 1.0 refuses
    // the move. The first half matters when the target itself stands at x = 1: a scan that reaches
    // it still passes.
    return stopped && reached.x == 1.0f ? 0 : answer;
}

std::int32_t SecondChance(const Approach& a)
{
    const bool walking = Running(fnb_ActionWalk_Running, a);
    // Despite its name, near is true whenever the target is outside the band. The band starts at
    // 21 during a walk and at 22 otherwise.
    const bool near = walking ? !InBand(a, 21, 80) : !InBand(a, 22, 80);
    if (Get(a.self, mb_Nav_BlockedAhead) != 0 || near)
    {
        return 0;
    }
    return LineCheck(a, 1);
}

// An answer of 0 ends in SecondChance at any distance; the distance only matters for 1. With x =
// 4, an unpressed boss goes to SecondChance, while a pressed one, whose limit is 1.0, goes to
// LineCheck.
std::int32_t ByDistance(const Approach& a, std::int32_t answer)
{
    if (a.x <= (a.pressed ? 1.0f : 7.5f))
    {
        return SecondChance(a);
    }
    return answer != 0 ? LineCheck(a, 1) : SecondChance(a);
}

// The moves the boss may take, and the walk it would take.
struct Allowed
{
    bool left = true;
    bool right = true;
    bool walk = true;
    std::int32_t walkAction = 20;
    bool ended = false;

    bool Takes(std::int32_t action) const
    {
        if (action == kLeftStep)
        {
            return left;
        }
        if (action == kRightStep)
        {
            return right;
        }
        // Any action other than the two steps and the walk is accepted, including -1 and 5, so
        // callers must test for kNoMove themselves. The walk also passes when the running action
        // has ended, even if walk is false.
        return action != walkAction || walk || ended;
    }
};

Allowed Moves(const Approach& a)
{
    Allowed m;
    fni_Walk_Action(a.me, &m.walkAction, a.x);
    m.ended = AI_Act_IsActionEnded(a.object) != 0;
    if (AI_Col_HasReport(a.object, kBodyReport) != 0)
    {
        MATH_Vector n{};
        AI_Col_GetReportNormal(a.object, kBodyReport, &n);
        // The reversed normal points from the boss into the obstacle, so the sign tells its side.
        // A value of -0.8 rules out the right step, 0.8 the left one, and anything from -0.523599
        // to 0.523599 rules out the walk.
        const float side = COL_Cross(Get(a.self, mv_Nav_Sight), COL_Mul(n, -1.0f)).z;
        if (side < -kWallSide)
        {
            m.right = false;
        }
        else if (side > kWallSide)
        {
            m.left = false;
        }
        else
        {
            m.walk = false;
        }
    }
    m.right = m.right && !SlotBlocked(a.self, mi_Nav_CellRight);
    m.left = m.left && !SlotBlocked(a.self, mi_Nav_CellLeft);
    // mb_Walk_FrontAllowed lifts only the blocked cell: the distance limit still applies, and so
    // does a walk already ruled out by the report.
    if (SlotBlocked(a.self, mi_Nav_CellFront) && Get(a.self, mb_Walk_FrontAllowed) == 0)
    {
        m.walk = false;
    }
    else
    {
        m.walk = m.walk && a.x > (a.pressed ? 1.0f : 7.5f);
    }
    return m;
}

std::int32_t SlotSector(const Approach& a, Var<MATH_Vector> point)
{
    std::int32_t sector = 0;
    Horde::fni_Direction_Classify(a.me, &sector, Get(a.self, mv_Nav_Sight),
                                  COL_Sub(Get(a.self, point), Get(a.self, mv_Nav_Position)), 1);
    return sector;
}

std::int32_t Half(std::int32_t first, std::int32_t second)
{
    return AI_Rand_Int(0, 2) == 0 ? first : second;
}

// The step towards the alert's side, or the walk at random when walking is allowed too.
std::int32_t StepOrWalk(const Allowed& m, bool allowed, std::int32_t step)
{
    if (allowed)
    {
        return m.walk ? Half(m.walkAction, step) : step;
    }
    return m.walk ? m.walkAction : kNoMove;
}

// An alert the boss heads for: its choice, or the idle action 5 that ends it when none can be taken.
std::int32_t AlertMove(const Approach& a, const Allowed& m, Var<std::int32_t> state, std::int32_t choice)
{
    if (choice == kNoMove || !m.Takes(choice))
    {
        Set(a.self, state, 0);
        return kSlotIdle;
    }
    Set(a.self, state, kAlertTaken);
    return choice;
}

std::int32_t AlertA(const Approach& a, const Allowed& m)
{
    switch (SlotSector(a, mv_AlertA_Point))
    {
    case 1:
        return AlertMove(a, m, mi_Alert_State, m.walkAction);
    case 3:
        return AlertMove(a, m, mi_Alert_State, kLeftStep);
    case 4:
        return AlertMove(a, m, mi_Alert_State, kRightStep);
    default:
        return AlertMove(a, m, mi_Alert_State, kNoMove);
    }
}

// Mirrors AlertA: sector 3 leads to the right step and sector 4 to the left one, and sector 1 to a
// side step where AlertA walks. With no step open in sector 1 the choice is none, which AlertMove
// turns into action 5.
std::int32_t AlertB(const Approach& a, const Allowed& m)
{
    std::int32_t choice = kNoMove;
    switch (SlotSector(a, mv_AlertB_Point))
    {
    case 1:
        choice = m.left && m.right ? Half(kRightStep, kLeftStep) : m.right ? kRightStep : m.left ? kLeftStep : kNoMove;
        break;
    case 3:
        choice = StepOrWalk(m, m.right, kRightStep);
        break;
    case 4:
        choice = StepOrWalk(m, m.left, kLeftStep);
        break;
    default:
        break;
    }
    return AlertMove(a, m, mi_Alert2_State, choice);
}

bool StandsStill(const AI_Instance* self)
{
    const MATH_Vector v = Get(self, mv_Target_SmoothedSpeed);
    return std::fabs(v.x) <= 0.1f && std::fabs(v.y) <= 0.1f && std::fabs(v.z) <= 0.1f;
}

std::int32_t SideOf(float u)
{
    return u < 0.0f ? kRightStep : u > 0.0f ? kLeftStep : kNoMove;
}

// The choice by the running action (steps 5 to 8 of the approach).
std::int32_t ByRunningAction(const Approach& a, const Allowed& m)
{
    const bool stepping = Running(fnb_Action30_Running, a) || Running(fnb_Action31_Running, a);
    const std::int32_t pending = Get(a.self, mi_Attack_Pending);
    // A target out of reach starts the walk first, unless a side step is under way. The last
    // argument is 1 only while the fight behaviour runs on track 2; the later reach tests pass 0.
    if (m.walk && !stepping && !WithinReach(a, pending, RunsBehaviour(a.self, mfn_Bhv_Fight) ? 1 : 0))
    {
        return m.walkAction;
    }
    if (Running(fnb_ActionWalk_Running, a))
    {
        // Up to 65 percent of the walk nothing new is chosen, and the same holds when the slot
        // lies on neither side.
        if (a.p <= 0.65f || a.u == 0.0f)
        {
            return kNoMove;
        }
        if (InBand(a, 21, 80))
        {
            return m.walkAction;
        }
        if (std::fabs(Get(a.self, mf_Slot_Dot)) < kNearSlot)
        {
            return SideOf(a.u);
        }
        return WithinReach(a, pending, 0) && StandsStill(a.self) ? kSlotIdle : m.walkAction;
    }
    if (stepping)
    {
        if (a.p <= 0.5f)
        {
            return kNoMove;
        }
        const MATH_Vector there = Get(a.self, mv_Target_Position);
        const MATH_Vector toSlot = FlatUnit(COL_Sub(Get(a.self, mv_LayoutSlotCentre), there));
        const MATH_Vector toMe = FlatUnit(COL_Sub(Get(a.self, mv_Nav_Position), there));
        // Seen from the target, the boss and its slot are on opposite sides, so the running step
        // simply goes on.
        if (COL_Dot(toSlot, toMe) < 0.0f)
        {
            return a.current;
        }
        if (std::fabs(a.u) > kAligned && m.walk && InBand(a, 21, 80))
        {
            return m.walkAction;
        }
        // A u of exactly 0 gives the left step here, whereas SideOf gives no move.
        return a.u < 0.0f ? kRightStep : kLeftStep;
    }
    if (m.walk && !WithinReach(a, pending, 0))
    {
        return m.walkAction;
    }
    return SideOf(a.u);
}

std::int32_t FinalCheck(const Allowed& m, std::int32_t choice)
{
    return m.Takes(choice) ? choice : kNoMove;
}
} // namespace

void fnb_Slot_MoveWanted(ObjRef actor, std::int32_t* out, std::int32_t current)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || Get(self, mo_Target) == kNoObject)
    {
        return;
    }
    // Read comes after the target test but before the other refusals, so the slot variables are
    // updated even when the answer stays 0.
    const Approach a = Read(actor, self, frame.object(), current);
    const MATH_Vector there = Get(self, mv_Target_Position);
    // The conditions without which no move is considered: a slot with a known centre, a height
    // difference within the ground's limit, no special behaviour, a target inside the grid, no
    // move delay left, and a target in band 1 to 22.
    if (Get(self, mi_LayoutSlot) == -1 || SlotIsZero(Get(self, mv_LayoutSlotCentre)) ||
        std::fabs(Get(self, mv_Target_SmoothedOffsetToMe).z) > fnf_Height_ByGround(actor, 1.0f, 2.5f) ||
        RunsBehaviour(self, mfn_Bhv_Special) || AI_Grid_IsPointInside(&there) == 0 || Get(self, mf_MoveDelay) != 0.0f ||
        !InBand(a, 1, 22))
    {
        return;
    }
    const auto alerted = [&](Var<std::int32_t> state)
    {
        const std::int32_t s = Get(self, state);
        return s == kAlertOn || s == kAlertTaken;
    };
    // An alert skips the angle and distance tests; only the blocked cells and the grid line can
    // still refuse the move.
    if (alerted(mi_Alert_State) || alerted(mi_Alert2_State))
    {
        *out = LineCheck(a, 1);
        return;
    }
    const float q = std::fabs(a.u);
    const bool left = Running(fnb_Action30_Running, a);
    const bool right = Running(fnb_Action31_Running, a);
    if ((left || right) && a.p > 0.5f &&
        ((right && a.u <= 0.0f && q < kAligned) || (left && a.u > 0.0f && q > kAligned) ||
         (((right && a.u > 0.0f) || (left && a.u <= 0.0f)) && q < kSideTurn)))
    {
        *out = ByDistance(a, 0);
        return;
    }
    if (!left && !right && Running(fnb_ActionWalk_Running, a) && a.p > 0.65f &&
        WithinReach(a, Get(self, mi_Attack_Pending), 0))
    {
        *out = ByDistance(a, 0);
        return;
    }
    // Far enough off the slot's direction, a move is wanted in itself, so 1 is passed on and a
    // distant target needs only the line check.
    if (q > kFacingSlot)
    {
        *out = ByDistance(a, 1);
        return;
    }
    std::int32_t moving = 0;
    fnb_Action_IsMoving(actor, &moving, current);
    // Within reach, or close by and not moving, the boss moves only if SecondChance finds the
    // target in its band and nothing blocked ahead.
    if (WithinReach(a, 0, 0) || (a.x <= 7.5f && moving == 0))
    {
        *out = SecondChance(a);
        return;
    }
    *out = LineCheck(a, 1);
}

void fni_Slot_MoveAction(ObjRef actor, std::int32_t* out, std::int32_t current)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoMove;
    if (!self || !frame.object())
    {
        return;
    }
    const Approach a = Read(actor, self, frame.object(), current);
    const Allowed m = Moves(a);
    std::int32_t choice = kNoMove;
    // With exactly one way open it is taken at once, before any alert is looked at, so a waiting
    // alert keeps its state. With all three closed, control goes on to the alerts and the running
    // action.
    if (!m.left && !m.right && m.walk)
    {
        choice = m.walkAction;
    }
    else if (!m.walk && !m.right && m.left)
    {
        choice = kLeftStep;
    }
    else if (!m.walk && !m.left && m.right)
    {
        choice = kRightStep;
    }
    else if (Get(self, mi_Alert_State) == kAlertOn)
    {
        choice = AlertA(a, m);
    }
    else if (Get(self, mi_Alert2_State) == kAlertOn)
    {
        choice = AlertB(a, m);
    }
    else
    {
        choice = ByRunningAction(a, m);
        // A step that is ruled out turns into the walk, which FinalCheck then drops if it is not
        // allowed either.
        if ((choice == kLeftStep && !m.left) || (choice == kRightStep && !m.right))
        {
            choice = m.walkAction;
        }
        choice = FinalCheck(m, choice);
        if (choice == kNoMove)
        {
            if (Get(self, mi_LayoutSlot) == 0 && m.walk && !WithinReach(a, Get(self, mi_Attack_Pending), 0))
            {
                choice = m.walkAction;
            }
            else if (Get(self, mi_Slot_ResultB) < -0.75f)
            {
                choice = kRightStep;
            }
            else if (Get(self, mi_Slot_ResultB) > 0.75f)
            {
                choice = kLeftStep;
            }
        }
    }
    if (choice == kSlotIdle)
    {
        *out = kSlotIdle;
        return;
    }
    // Checked again because the fallback steps chosen just above have not been held against
    // Allowed yet.
    choice = FinalCheck(m, choice);
    // The last resort: with nothing chosen, an allowed walk is still taken when the target is in
    // band 22 to 80.
    if (choice == kNoMove && m.walk && InBand(a, 22, 80))
    {
        choice = FinalCheck(m, m.walkAction);
    }
    *out = choice;
}

} // namespace scripts::Sivrena
