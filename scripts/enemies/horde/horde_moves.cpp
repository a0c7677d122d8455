/*
 * Decides how the actor moves: whether it should change its place, which move, side-step, turn or
 * idle action to play, and how it reacts to bodies it touches. fni_Move_WantReposition gives a yes
 * or no, and fni_Move_ChooseAction picks the action number by gathering its measures in a
 * ChoiceInput, making a first choice and settling it against the open ways. Both refresh the turn
 * record through TurnRecord, so asking also writes mf_Turn_Dot and mv_Turn_Cross. Results go out
 * through pointers, mostly with 0 or -1 for no answer. The wall side in mi_WallSide switches
 * several of the functions to separate rules.
 */
#include "scripts/enemies/horde/horde_moves.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/disciple/disciple.h"
#include "scripts/enemies/horde/horde_attacks.h"
#include "scripts/enemies/horde/horde_events.h"
#include "scripts/enemies/horde/horde_setup.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_turn.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

#include <cmath>

namespace scripts::Horde
{
namespace
{
// The report kind used for walls in the move tests and also for the contacts that
// fni_Body_CheckBump collects.
constexpr std::int32_t kMovesWallContact = 128;
constexpr std::int32_t kMovesPosition = 0x10000000;
constexpr std::int32_t kMovesChargeTimer = 14;
constexpr std::int32_t kMovesRayZoneBit = 32;

bool MovesIsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

bool FlatZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

std::int32_t Classify(ObjRef actor, const MATH_Vector& a, const MATH_Vector& b, std::int32_t sides)
{
    std::int32_t out = 0;
    fni_Direction_Classify(actor, &out, a, b, sides);
    return out;
}

bool OnWall(const AI_Instance* self)
{
    return Get(self, mi_WallSide) != 0;
}

// A move or side-step action that still plays.
bool Dodging(ObjRef actor, std::int32_t action)
{
    // Only the action number is asked about here; callers test with AI_Act_IsActionEnded whether
    // it still plays.
    std::int32_t dodge = 0;
    fni_Action_IsDodge(actor, &dodge, action);
    return dodge != 0;
}
bool MovesPlaying(OBJ_GameObject* object, std::int32_t action)
{
    return AI_Act_GetAction(object) == action && AI_Act_IsActionEnded(object) == 0;
}

bool IsMove(std::int32_t action)
{
    std::int32_t move = 0;
    // kNoObject is enough, because fni_Action_IsMove ignores its actor and judges by the number.
    fni_Action_IsMove(kNoObject, &move, action);
    return move != 0;
}

bool InBand(ObjRef actor, ObjRef target, std::int32_t low, std::int32_t high)
{
    std::int32_t in = 0;
    fni_Target_IsInBand(actor, &in, target, low, high);
    return in != 0;
}

bool MovesReaches(ObjRef actor, ObjRef target)
{
    // Passes 0 as the last argument, whereas FirstChoice asks the same question with the fight
    // flag.
    std::int32_t reach = 0;
    fni_Attack_CanReach(actor, &reach, target, 0, 0);
    return reach != 0;
}

// The turn record towards the layout slot, and the turn value m it gives.
float TurnRecord(AI_Instance* self)
{
    const MATH_Vector forward = Get(self, mv_Forward);
    // With no turn recorded, the value comes from the look direction and nothing is stored.
    if (MovesIsZero(Get(self, mv_Turn_Cross)))
    {
        return COL_Cross(forward, Get(self, mv_LookDir)).z;
    }
    const MATH_Vector slot = Get(self, mv_Dest_Snapped);
    const MATH_Vector u = FlatUnit(COL_Sub(slot, Get(self, mv_Position)));
    // A slot on the target's side of the actor is measured straight from the forward direction.
    // Otherwise the reversed forward is compared with the line from slot to target. With the actor
    // at (0, 0) facing (1, 0), the target at (5, 0) and the slot at (-2, 1), that line is about
    // (0.99, -0.14), and crossed with (-1, 0) it gives m = 0.14.
    if (COL_Dot(u, Get(self, mv_TargetDir)) > 0.0f)
    {
        Set(self, mf_Turn_Dot, COL_Dot(u, forward));
        Set(self, mv_Turn_Cross, COL_Cross(forward, u));
    }
    else
    {
        const MATH_Vector back = COL_Mul(forward, -1.0f);
        const MATH_Vector v = FlatUnit(COL_Sub(Get(self, mv_TargetPos), slot));
        Set(self, mf_Turn_Dot, COL_Dot(back, v));
        Set(self, mv_Turn_Cross, COL_Cross(back, v));
    }
    return Get(self, mv_Turn_Cross).z;
}

// The wish of the reposition test before its room test (its steps 4 to 8).
bool RepositionWish(ObjRef actor, AI_Instance* self, OBJ_GameObject* object, std::int32_t action, std::int32_t wide,
                    float h, float m, float e)
{
    const ObjRef target = Get(self, mo_Target);
    float tolerance = 1.0f;
    common::fnf_GroundSlope_Select(actor, &tolerance, 1.0f, 2.5f);
    const MATH_Vector at = Get(self, mv_TargetPos);
    const bool down = Get(self, mfn_Behaviour_Down) != 0 &&
                      ADDR32_FromPtr(AI_Flow_GetTrackFunction(2)) == Get(self, mfn_Behaviour_Down);
    // Each of these rules a reposition out before bumps or avoidance are looked at: no slot, no
    // snapped destination, too much height difference, the down behaviour on track 2, a target
    // outside the grid or one outside the band.
    if (Get(self, mi_Layout_Slot) == -1 || MovesIsZero(Get(self, mv_Dest_Snapped)) ||
        std::fabs(Get(self, mv_FromTargetSmooth).z) > tolerance || down || AI_Grid_IsPointInside(&at) == 0 ||
        !InBand(actor, target, 1, wide != 0 ? 21 : 22))
    {
        return false;
    }
    const std::int32_t bump = Get(self, mi_Bump_State);
    const std::int32_t avoid = Get(self, mi_Avoid_State);
    // A bump or avoidance that is waiting (1) or being carried out (2) is reason enough to
    // reposition, whatever the angle.
    if (bump == 1 || bump == 2 || avoid == 1 || avoid == 2)
    {
        return true;
    }
    const float r = Progress(object);
    const bool step108 = MovesPlaying(object, 108);
    const bool step109 = MovesPlaying(object, 109);
    // This flag skips only the angle and reach tests that follow; the band tests at the end can
    // still answer yes.
    bool no = false;
    if ((step108 || step109) && r > 0.5f)
    {
        no = m > 0.0f ? (step108 && e > 0.087266f) || (step109 && e < 0.785398f)
                      : (step109 && e < 0.087266f) || (step108 && e < 0.785398f);
    }
    else if (!step108 && !step109 && IsMove(action) && r > 0.65f && MovesReaches(actor, target))
    {
        no = true;
    }
    if (!no)
    {
        // A large turn value asks for a reposition from 1.5 units on, since h is a squared
        // distance. Below the limit, the target also has to be out of reach.
        if (e > 0.349066f)
        {
            if (h >= 2.25f)
            {
                return true;
            }
        }
        else if (!MovesReaches(actor, target) && (h > 2.25f || step108 || step109 || IsMove(action)))
        {
            return true;
        }
    }
    // True while the way ahead is not blocked, the opposite sense of the field it reads.
    const bool ahead = Get(self, mb_AheadBlocked) == 0;
    if (IsMove(action) && AI_Act_IsActionEnded(object) == 0)
    {
        // A playing move is tested from band 21 and other actions from 22, the same pair that
        // Settle uses.
        return ahead && InBand(actor, target, 21, 80);
    }
    return avoid == 1 || bump == 1 || (ahead && InBand(actor, target, 22, 80));
}
} // namespace

void fni_Move_WantReposition(ObjRef actor, std::int32_t* out, std::int32_t action, std::int32_t wide)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    const ObjRef target = Get(self, mo_Target);
    if (!self || target == kNoObject || OnWall(self))
    {
        return;
    }
    const MATH_Vector here = Get(self, mv_Position);
    const float h = DistanceSqXY(PositionOf(target), here);
    // A boosted charger closer than about 1.73 units (h below 3) stays on its line.
    // fni_Move_GetAction uses the same limit for action 114.
    if (BoostedCharger(self) && h < 3.0f)
    {
        return;
    }
    // Comes after the early returns, so the stored turn record is refreshed only for an actor off
    // the wall that has a target.
    const float m = TurnRecord(self);
    // Within 3 units the turn value is damped by at most 15 percent. For h = 4, 4/9 is raised to
    // 0.85, so |m| = 0.4 gives e = 0.34, just under the 0.349066 limit in RepositionWish; at h = 9
    // or more it stays 0.4.
    const float e = std::fabs(m) * (h < 9.0f ? std::fmax(h / 9.0f, 0.85f) : 1.0f);
    if (!RepositionWish(actor, self, frame.object(), action, wide, h, m, e))
    {
        return;
    }
    // The room test: some way out of the three cells round the actor.
    std::int32_t ahead = 0;
    std::int32_t sideA = 0;
    std::int32_t sideB = 0;
    Disciple::fnb_Grid_IsCellFree(actor, &ahead, Get(self, mi_Cell_Ahead));
    Disciple::fnb_Grid_IsCellFree(actor, &sideA, Get(self, mi_Cell_SideA));
    Disciple::fnb_Grid_IsCellFree(actor, &sideB, Get(self, mi_Cell_SideB));
    // One free cell of the three is enough to go on.
    if (ahead == 0 && sideA == 0 && sideB == 0)
    {
        return;
    }
    // The line to the target: a scan stopped short at a cell whose x is exactly 1.0 says no (kept as stated).
    MATH_Vector stop{};
    const MATH_Vector to = Get(self, mv_TargetPos);
    Combat_Manager::fnv_ScanGrid_Line(Keys()[kCombatManager], &stop, 0x30018, here, to);
    MATH_Vector end{};
    AI_Grid_SnapToCell(&to, &end);
    const bool short_ = stop.x != end.x || stop.y != end.y;
    *out = short_ && stop.x == 1.0f ? 0 : 1;
}

namespace
{
// Shares its value with the -1 that fni_Move_GetAction gives for no move, so a missing move counts
// as no choice in the tests below.
constexpr std::int32_t kNoChoice = -1;

// The ways the actor may take out of its place: towards side A (109), side B (108) and forward (a move).
struct Ways
{
    bool a = true;
    bool b = true;
    bool f = true;
};

// A side-step towards a closed side, or a move with the front closed.
bool Barred(const Ways& ways, std::int32_t choice)
{
    // kNoChoice is not barred by this test, so callers check for it separately.
    return (choice == 109 && !ways.a) || (choice == 108 && !ways.b) || (IsMove(choice) && !ways.f);
}

// Starts with every way open and closes them by wall contact, then by occupied cells, then by
// closeness to the target. A way closed by one test is not opened again by a later one.
Ways OpenWays(AI_Instance* self, OBJ_GameObject* object, ObjRef actor, float h)
{
    Ways ways;
    if (AI_Col_HasReport(object, kMovesWallContact) != 0)
    {
        MATH_Vector normal{};
        AI_Col_GetReportNormal(object, kMovesWallContact, &normal);
        // The sign tells on which side the wall stands. Facing (1, 0) with a wall normal of (0,
        // 1), the direction into the wall is (0, -1) and c is -1, so side A closes; the mirrored
        // normal gives 1 and closes side B.
        const float c = COL_Cross(Get(self, mv_Forward), COL_Mul(normal, -1.0f)).z;
        if (c < -0.523599f)
        {
            ways.a = false;
        }
        else if (c > 0.523599f)
        {
            ways.b = false;
        }
        else
        {
            ways.f = false;
        }
    }
    std::int32_t free = 0;
    Disciple::fnb_Grid_IsCellFree(actor, &free, Get(self, mi_Cell_SideA));
    // The earlier value is kept in the test, otherwise a free cell would reopen a side that the
    // wall has closed.
    ways.a = ways.a && free != 0;
    Disciple::fnb_Grid_IsCellFree(actor, &free, Get(self, mi_Cell_SideB));
    ways.b = ways.b && free != 0;
    Disciple::fnb_Grid_IsCellFree(actor, &free, Get(self, mi_Cell_Ahead));
    // mb_IgnoreFrontCell overrides an occupied front cell, but not the distance limit: nearer than
    // 1.5 units to the target, the front stays closed.
    if ((free == 0 && Get(self, mb_IgnoreFrontCell) == 0) || h < 2.25f)
    {
        ways.f = false;
    }
    return ways;
}

std::int32_t MovesBestIdle(ObjRef actor)
{
    std::int32_t idle = -1;
    Action_GetBest_Idle(actor, &idle);
    return idle;
}

// The side-step away from a point to avoid: ahead moves, the sides step; a barred or missing choice ends
// the avoidance with the idle.
std::int32_t AvoidStep(ObjRef actor, AI_Instance* self, const Ways& ways, std::int32_t move)
{
    const MATH_Vector away = COL_Sub(Get(self, mv_Avoid_Point), Get(self, mv_Position));
    // With sides set to 1 the classification gives 1, 3 or 4, so a missing choice here means that
    // move itself was -1.
    const std::int32_t side = Classify(actor, Get(self, mv_Forward), away, 1);
    const std::int32_t choice = side == 1 ? move : side == 3 ? 108 : side == 4 ? 109 : kNoChoice;
    if (choice == kNoChoice || Barred(ways, choice))
    {
        Set(self, mi_Avoid_State, 0);
        return MovesBestIdle(actor);
    }
    // State 2 marks the avoidance as under way. FirstChoice enters this function in state 1 only,
    // so the step is not chosen again.
    Set(self, mi_Avoid_State, 2);
    return choice;
}

// The side-step away from a bumped actor, towards an open side, or on with a coin's chance.
std::int32_t BumpStep(ObjRef actor, AI_Instance* self, const Ways& ways, std::int32_t move)
{
    const MATH_Vector away = COL_Sub(Get(self, mv_Bump_Point), Get(self, mv_Position));
    const std::int32_t side = Classify(actor, Get(self, mv_Forward), away, 1);
    std::int32_t choice = kNoChoice;
    if (side == 3 || side == 4)
    {
        // Side 3 is the counter-clockwise side, where side B lies, so the way out is side A with
        // 109; for side 4 it is the reverse.
        const bool open = side == 3 ? ways.a : ways.b;
        const std::int32_t step = side == 3 ? 109 : 108;
        if (open)
        {
            choice = ways.f && AI_Rand_Int(0, 2) == 0 ? move : step;
        }
        else if (ways.f)
        {
            choice = move;
        }
    }
    else if (ways.a && ways.b)
    {
        choice = AI_Rand_Int(0, 2) == 0 ? 108 : 109;
    }
    else
    {
        choice = ways.a ? 109 : ways.b ? 108 : kNoChoice;
    }
    // Reached when no way is open, or when the chosen move was -1. The bump is then dropped
    // instead of being tried again.
    if (choice == kNoChoice)
    {
        Set(self, mi_Bump_State, 0);
        return MovesBestIdle(actor);
    }
    Set(self, mi_Bump_State, 2);
    return choice;
}

// The unit direction between two points; zero for equal points.
bool NearZero(const MATH_Vector& v)
{
    // A box test on each component, not on the length: (0.1, 0.1, 0.1) passes although it is about
    // 0.17 long.
    return std::fabs(v.x) <= 0.1f && std::fabs(v.y) <= 0.1f && std::fabs(v.z) <= 0.1f;
}

// The measures for one decision, taken once by fni_Move_ChooseAction so that the helpers below
// judge from the same values.
struct ChoiceInput
{
    ObjRef actor;
    ObjRef target;
    AI_Instance* self;
    OBJ_GameObject* object;
    std::int32_t action;
    // Squared flat distance to the target, which is why limits appear as squares: 2.25 is 1.5
    // units and 9 is 3 units.
    float h;
    // Signed turn value from TurnRecord; where it decides a side-step, positive leads to 108 and
    // negative to 109.
    float m;
    // Size of m, damped near the target.
    float e;
    float r;
    std::int32_t move;
    Ways ways;
};

// The choice by the action that plays (no choice: -1).
std::int32_t ByCurrentAction(const ChoiceInput& in)
{
    const bool movePlays = IsMove(in.action) && AI_Act_IsActionEnded(in.object) == 0;
    const bool step108 = MovesPlaying(in.object, 108);
    const bool step109 = MovesPlaying(in.object, 109);
    if (movePlays)
    {
        // A move is left to play up to 65 percent before another action may replace it; side-steps
        // below get 50 percent.
        if (in.r <= 0.65f)
        {
            return kNoChoice;
        }
        if (InBand(in.actor, in.target, 21, 80))
        {
            return in.move;
        }
        if (in.m == 0.0f)
        {
            return kNoChoice;
        }
        // The recorded turn is more than about 34 degrees off the line, forwards or backwards, so
        // a side-step on the side of m comes before walking on.
        if (std::fabs(Get(in.self, mf_Turn_Dot)) < 0.825467f)
        {
            return in.m > 0.0f ? 108 : 109;
        }
        if (!MovesReaches(in.actor, in.target))
        {
            return in.move;
        }
        // The target is within reach here, so the idle is taken unless an attack offset still has
        // to be covered.
        return NearZero(Get(in.self, mv_AttackOffset)) ? MovesBestIdle(in.actor) : in.move;
    }
    if (step108 || step109)
    {
        if (in.r <= 0.5f)
        {
            return kNoChoice;
        }
        const MATH_Vector at = Get(in.self, mv_TargetPos);
        // Compares the directions from the target to the slot and to the actor. With the target at
        // (0, 0), the slot at (2, 0) and the actor at (-2, 0), k is -1: the slot lies on the far
        // side, and the actor goes on round the target with the same step rather than turning
        // back.
        const float k =
            COL_Dot(Unit(COL_Sub(Get(in.self, mv_Dest_Snapped), at)), Unit(COL_Sub(Get(in.self, mv_Position), at)));
        if (k < 0.0f)
        {
            return step109 ? 109 : 108;
        }
        if (in.e > 0.087266f && in.ways.f && InBand(in.actor, in.target, 21, 80) && in.move != -1)
        {
            return in.move;
        }
        return in.m >= 0.0f ? 108 : 109;
    }
    // Reached when neither a move nor a side-step is playing.
    if (in.ways.f && !MovesReaches(in.actor, in.target))
    {
        return in.move;
    }
    return in.m < 0.0f ? 109 : in.m > 0.0f ? 108 : kNoChoice;
}

// The choice of the layout slot's side when nothing else chose.
std::int32_t BySlot(const ChoiceInput& in)
{
    if (Get(in.self, mi_Layout_Slot) == 0 && in.ways.f && !MovesReaches(in.actor, in.target))
    {
        return in.move;
    }
    // Values from -0.75 to 0.75 count as centred and give no choice.
    const float side = Get(in.self, mf_Layout_ResultB);
    return side < -0.75f ? 109 : side > 0.75f ? 108 : kNoChoice;
}

// The steps after a first choice: barred choices dropped, the last chance of a move, the idle.
std::int32_t Settle(const ChoiceInput& in, std::int32_t choice)
{
    // The slot's side is chosen without regard to closed ways, so it may be dropped here.
    if (Barred(in.ways, choice))
    {
        choice = kNoChoice;
    }
    if (choice == kNoChoice && in.ways.f)
    {
        const bool movePlays = IsMove(in.action) && AI_Act_IsActionEnded(in.object) == 0;
        // The lower bound for a playing move makes it easier to go on moving than to start from
        // standing.
        if (InBand(in.actor, in.target, movePlays ? 21 : 22, 80))
        {
            choice = in.move;
        }
    }
    return choice == kNoChoice || Barred(in.ways, choice) ? MovesBestIdle(in.actor) : choice;
}

// The first choice: the only open way, an avoidance or bump side-step, a move towards an unreachable
// target, else by the action that plays; a barred side-step falls back to the move, then the slot's side.
std::int32_t FirstChoice(const ChoiceInput& in)
{
    const Ways& w = in.ways;
    // With a single way open there is nothing to weigh, so this comes before avoidance and bumps,
    // whose states then stay as they are.
    if (w.a && !w.b && !w.f)
    {
        return 109;
    }
    if (w.b && !w.a && !w.f)
    {
        return 108;
    }
    if (w.f && !w.a && !w.b && in.move != -1)
    {
        return in.move;
    }
    if (Get(in.self, mi_Avoid_State) == 1)
    {
        const std::int32_t choice = AvoidStep(in.actor, in.self, w, in.move);
        // AvoidStep returns an idle when it gives up, and that idle is the answer. Only when there
        // is no idle either (-1) do the later tests run.
        if (choice != kNoChoice)
        {
            return choice;
        }
    }
    if (Get(in.self, mi_Bump_State) == 1)
    {
        const std::int32_t choice = BumpStep(in.actor, in.self, w, in.move);
        if (choice != kNoChoice)
        {
            return choice;
        }
    }
    std::int32_t choice = kNoChoice;
    std::int32_t fight = 0;
    fni_Behaviour_IsFight(in.actor, &fight);
    std::int32_t reach = 0;
    fni_Attack_CanReach(in.actor, &reach, in.target, 0, fight);
    // An actor that is not side-stepping and cannot reach the target walks on; the other cases are
    // decided by the action that plays.
    if (w.f && !MovesPlaying(in.object, 108) && !MovesPlaying(in.object, 109) && reach == 0)
    {
        choice = in.move;
    }
    else
    {
        choice = ByCurrentAction(in);
    }
    if ((choice == 108 && !w.b) || (choice == 109 && !w.a))
    {
        // The replacement may itself be a move with the front closed, which is why the front is
        // tested after this and not before.
        choice = in.move;
    }
    if (IsMove(choice) && !w.f)
    {
        choice = kNoChoice;
    }
    return choice != kNoChoice ? choice : BySlot(in);
}
} // namespace

void fni_Move_ChooseAction(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = -1;
    if (!self)
    {
        return;
    }
    ChoiceInput in{
        .actor = actor, .target = Get(self, mo_Target), .self = self, .object = frame.object(), .action = action};
    // The order matters: h and m feed the choice of the move, and h also closes the front way in
    // OpenWays.
    in.h = DistanceSqXY(PositionOf(in.target), Get(self, mv_Position));
    in.m = TurnRecord(self);
    in.e = std::fabs(in.m) * (in.h < 9.0f ? std::fmax(in.h / 9.0f, 0.85f) : 1.0f);
    in.r = Progress(in.object);
    fni_Move_GetAction(actor, &in.move, in.h, in.m);
    in.ways = OpenWays(self, in.object, actor, in.h);
    *out = Settle(in, FirstChoice(in));
}

// Sorts direction b as seen from a: 1 ahead, within 45 degrees; 2 behind; 3 counter-clockwise; 4
// clockwise. From (1, 0) to (0, 1) the cross is 1 and the dot 0, which gives 3. With sides set,
// behind is not told apart: (-1, 0) gives 3 instead of 2.
void fni_Direction_Classify(ObjRef, std::int32_t* out, const MATH_Vector& a, const MATH_Vector& b, std::int32_t sides)
{
    // A direction without a flat part has no angle and counts as ahead, so callers do not start a
    // turn for it.
    if (FlatZero(a) || FlatZero(b))
    {
        *out = 1;
        return;
    }
    const MATH_Vector u = FlatUnit(a);
    const MATH_Vector v = FlatUnit(b);
    const float c = COL_Cross(u, v).z;
    const float k = COL_Dot(u, v);
    if (k >= 0.707107f && c >= -0.785398f && c <= 0.785398f)
    {
        *out = 1;
    }
    else if (sides != 0)
    {
        *out = c >= 0.0f ? 3 : 4;
    }
    else if (k <= -0.707107f && std::fabs(c) <= 0.785398f)
    {
        *out = 2;
    }
    else
    {
        *out = c <= -0.698132f ? 4 : c >= 0.698132f ? 3 : 0;
    }
}

void fnf_Destination_GetTurnSide(ObjRef actor, float* out, const MATH_Vector& point, const MATH_Vector& forward)
{
    Procedure frame(actor, kModel);
    *out = 0.0f;
    // The zero vector stands for no destination, as in fnv_Destination_Get, so a side of 0 is
    // given.
    if (MovesIsZero(point))
    {
        Diag_Hook("Horde:: Invalid Horde Destination occuring. Destination is NullVector");
        return;
    }
    const MATH_Vector d = FlatUnit(COL_Sub(point, Get(frame.instance(), mv_Position)));
    *out = COL_Cross(forward, d).z;
}

void fnv_Destination_Get(ObjRef actor, MATH_Vector* out, std::int32_t endPoint)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = {};
    const std::int32_t index = Get(self, mi_PathIndex);
    // A running path comes before the target. The end point is read from element 0, the current
    // point from mi_PathIndex.
    if (index >= 0)
    {
        *out = GetAt(self, mav_Path, endPoint != 0 ? 0 : index);
        return;
    }
    if (Get(self, mo_Target) != kNoObject)
    {
        *out = Get(self, mv_Dest_Snapped);
        return;
    }
    // With neither path nor target the result stays zero, which fni_Destination_IsFar takes as no
    // destination.
    Diag_Hook("AI Horde:: BAD Destination Selected");
}

void fni_Destination_IsFar(ObjRef actor, std::int32_t* out, std::int32_t, float, std::int32_t longRange)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = 0;
    if (!self)
    {
        return;
    }
    const MATH_Vector here = Get(self, mv_Position);
    if (!OnWall(self))
    {
        MATH_Vector p{};
        // Asks for the end of the path rather than its next point, so a near waypoint does not
        // make a long way look short.
        fnv_Destination_Get(actor, &p, 1);
        if (MovesIsZero(p))
        {
            return;
        }
        const float s = COL_LengthSq(COL_Sub(here, p));
        *out = s == 0.0f || s >= (longRange != 0 ? 144.0f : 16.0f) ? 1 : 0;
        return;
    }
    if (Get(self, mi_SpawnMode) == 2)
    {
        *out = 1;
        return;
    }
    if (AI_Col_HasReport(object, kMovesWallContact) == 0)
    {
        return;
    }
    // The ray is cast only on some frames; in between, the last hit in mv_Wall_Probe stands.
    if (AI_Flow_EveryEleventhFrame(object) != 0)
    {
        MATH_Vector axis{};
        AI_Obj_GetWorldAxisX(object, &axis);
        // The ray starts 2 units ahead and 0.25 back along the actor's X axis, then runs 0.75
        // along it, so it looks for wall from 0.25 on one side to 0.5 on the other.
        const MATH_Vector start = COL_Sub(COL_Add(here, COL_Mul(Get(self, mv_Forward), 2.0f)), COL_Mul(axis, 0.25f));
        Diag_Hook("Horde:: wall probe from", {start.x, start.y, start.z});
        MATH_Vector hit{};
        fnv_Ray_GetHitPoint(actor, &hit, start, COL_Mul(axis, 0.75f));
        Diag_Hook("Horde:: wall probe hit", {hit.x, hit.y, hit.z});
        Set(self, mv_Wall_Probe, hit);
    }
    // No hit means that no wall was found 2 units ahead, so the actor is not sent further along
    // it.
    if (MovesIsZero(Get(self, mv_Wall_Probe)))
    {
        return;
    }
    const ObjRef target = Get(self, mo_Target);
    if (target == kNoObject)
    {
        *out = 1;
        return;
    }
    const bool ahead = Classify(actor, Get(self, mv_Forward), Get(self, mv_TargetDir), 0) == 1;
    *out = ahead && DistanceSqXY(PositionOf(target), here) >= (longRange != 0 ? 144.0f : 6.0f) ? 1 : 0;
}

void fni_Move_GetAction(ObjRef actor, std::int32_t* out, float distance, float turnSide)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = -1;
    if (!self)
    {
        return;
    }
    if (OnWall(self))
    {
        // On a wall the distance and turn value are not used: the wall side alone picks 94 or 95,
        // and spawn mode 2 gives 0.
        const std::int32_t side = Get(self, mi_WallSide);
        *out = Get(self, mi_SpawnMode) == 2 ? 0 : side == 1 ? 94 : side == 2 ? 95 : 0;
        return;
    }
    if (Get(self, mb_Charger) != 0 && !CinematicRunning())
    {
        const bool boost = Get(self, mb_Boost) != 0;
        // A boosted charger keeps 114 down to h = 3. To start unboosted it needs more than 3
        // units, timer 14 not running, and no position request for the target.
        if ((boost && distance >= 3.0f) || (!boost && distance > 9.0f && !FightTimerRuns(kMovesChargeTimer) &&
                                            !Asks(actor, Get(self, mo_Target), 1, kMovesPosition)))
        {
            *out = 114;
            return;
        }
    }
    // The walk band is tested before the run band: 16 to 25 walks.
    if (distance >= 1.373584f && distance <= 25.0f)
    {
        *out = turnSide >= 0.0f ? 96 : 97;
    }
    else if (distance >= 16.0f && distance <= 9999.0f)
    {
        *out = turnSide >= 0.0f ? 98 : 99;
    }
}

void fni_Action_NeedTurn(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = 0;
    if (!self)
    {
        return;
    }
    const MATH_Vector forward = Get(self, mv_Forward);
    const MATH_Vector look = Get(self, mv_LookDir);
    const ObjRef target = Get(self, mo_Target);
    if (OnWall(self))
    {
        // Without a target the actor counts as near, so it does not turn on the wall.
        const bool near = target == kNoObject || DistanceSqXY(PositionOf(target), Get(self, mv_Position)) <= 4.0f;
        const bool free =
            action == 101 || action == 102 || !Dodging(actor, action) || AI_Act_IsActionEnded(object) != 0;
        *out = Get(self, mi_SpawnMode) != 2 && !near && free && Classify(actor, forward, look, 0) == 2 ? 1 : 0;
        return;
    }
    if ((action >= 103 && action <= 105) || Dodging(actor, action))
    {
        // A turn or dodge that still plays is not cut off by another turn; the test applies again
        // once it has ended.
        if (AI_Act_IsActionEnded(object) == 0)
        {
            return;
        }
    }
    if (target == kNoObject)
    {
        // Without a target, a turn makes sense only with an approach object and a destination for
        // it.
        const bool approach = Get(self, mo_ApproachObject) != kNoObject;
        if (!approach || MovesIsZero(Get(self, mv_Approach_Dest)))
        {
            return;
        }
    }
    if (FlatZero(look))
    {
        return;
    }
    *out = COL_Dot(forward, look) < 0.642788f ? 1 : 0;
}

void fni_Action_GetTurn(ObjRef actor, std::int32_t* out, std::int32_t)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = -1;
    if (!self)
    {
        return;
    }
    // Off the wall, 103 turns to behind, 104 counter-clockwise and 105 clockwise. On a wall only a
    // look to behind gives a turn, chosen by the wall side.
    const std::int32_t c = Classify(actor, Get(self, mv_Forward), Get(self, mv_LookDir), 0);
    if (!OnWall(self))
    {
        *out = c == 2 ? 103 : c == 3 ? 104 : c == 4 ? 105 : -1;
        return;
    }
    const std::int32_t side = Get(self, mi_WallSide);
    if (Get(self, mi_SpawnMode) != 2 && c == 2)
    {
        *out = side == 1 ? 101 : side == 2 ? 102 : -1;
    }
}

void Action_GetBest_Idle(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t side = Get(self, mi_WallSide);
    const std::int32_t wall = side == 1 ? 24 : side == 2 ? 25 : -1;
    // Surface 1 falls back to the floor idle 23 when there is no wall side. Surface 2 has no such
    // fallback and gives -1 then, so callers must expect a missing idle.
    switch (Get(self, mi_Surface))
    {
    case 1:
        *out = wall != -1 ? wall : 23;
        return;
    case 2:
        *out = wall;
        return;
    default:
        Diag_Hook("HORDE::Action_GetBest_Idle: Cannot Select the Best Idle Action. Bad SpawnPoint AI");
        *out = -1;
    }
}

void fni_Wall_WantDrop(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || Get(self, mi_SpawnMode) == 2 || !OnWall(self))
    {
        return;
    }
    // Losing contact with the wall asks for the drop at once, whatever the target does. With
    // contact kept, it takes a target more than 4 units away.
    if (AI_Col_HasReport(frame.object(), kMovesWallContact) == 0)
    {
        *out = 1;
        return;
    }
    const ObjRef target = Get(self, mo_Target);
    *out = target != kNoObject && DistanceSqXY(PositionOf(target), Get(self, mv_Position)) > 16.0f ? 1 : 0;
}

void fni_Action_IsMove(ObjRef, std::int32_t* out, std::int32_t action)
{
    *out = (action >= 94 && action <= 99) || action == 110 || action == 111 || action == 114 ? 1 : 0;
}

void fnv_Ray_GetHitPoint(ObjRef actor, MATH_Vector* out, const MATH_Vector& start, const MATH_Vector& vector)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* object = frame.object();
    *out = {};
    // The actor's own zones stay out of its ray.
    const std::int32_t mask = AI_Col_GetZoneMaskB(object);
    AI_Col_ChangeZoneMaskB(object, 0, kMovesRayZoneBit);
    OBJ_GameObject* hit = AI_Col_RayCast(object, start, vector, -1, 0, 0, 1);
    // The mask is put back straight after the cast, hit or not; otherwise the change would carry
    // over into the actor's later collision tests.
    AI_Col_SetZoneMaskB(object, mask);
    if (hit)
    {
        AI_Col_GetLastHitPoint(object, out);
    }
}

void fni_Body_CheckBump(ObjRef actor, std::int32_t* out, std::int32_t stopAtFirst)
{
    constexpr std::int32_t kMostContacts = 4;
    constexpr std::int32_t kBumpable = 2;
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = 0;
    // A bump still being handled, or a running timer, blocks a new one, so lasting contact does
    // not set off a bump on each call.
    if (!self || Get(self, mi_Bump_State) != 0 || Get(self, mf_Bump_Timer) != 0.0f ||
        AI_Col_HasReport(object, kMovesWallContact) == 0)
    {
        return;
    }
    std::uint32_t found[kMostContacts] = {};
    const std::int32_t count =
        AI_Col_CollectReportObjects(object, {found, kMostContacts}, kMostContacts, kMovesWallContact);
    // The second bound keeps the loop inside the array even if the count were larger than the four
    // places.
    for (std::int32_t i = 0; i < count && i < kMostContacts; ++i)
    {
        OBJ_GameObject* other = ObjectOf(found[i]);
        if (!other || (AI_Obj_GetMiscFlags(other) & kBumpable) == 0)
        {
            continue;
        }
        *out = 1;
        // In this mode the call only reports: no message is sent, and neither timer nor bump point
        // changes.
        if (stopAtFirst != 0)
        {
            return;
        }
        const std::int32_t action = AI_Act_GetAction(object);
        // During these actions the actor keeps going and tells the other one of the bump, giving
        // its own position. In other actions it takes the other's position as its own bump point,
        // so that it gives way itself.
        if (action == 64 || action == 65 || (action >= 67 && action <= 91))
        {
            fn_Msg_Bump(actor, RefOf(other), Get(self, mv_Position));
            Set(self, mf_Bump_Timer, 2.5f);
        }
        else
        {
            fn_Bump_SetPoint(actor, PositionOf(RefOf(other)));
        }
        // Only the first bumpable contact is handled, even when several were collected.
        return;
    }
}

void fn_Msg_Bump(ObjRef actor, ObjRef object, const MATH_Vector& point)
{
    constexpr std::int32_t kBumpEvent = 570;
    Procedure frame(actor, kModel);
    OBJ_GameObject* receiver = ObjectOf(object);
    if (!receiver)
    {
        return;
    }
    AI_Message bump{};
    // The reset comes before the fields are filled, so that it cannot wipe them.
    AI_Msg_Reset(&bump);
    bump.id = 2;
    bump.i1 = kBumpEvent;
    bump.sender = Get(frame.instance(), mo_Self);
    bump.vec1 = point;
    bump.f1 = 2.0f;
    AI_Msg_Send(receiver, &bump);
}

void fn_Dest_SetKind(ObjRef actor, std::int32_t kind)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_DestKind, kind);
}

void fn_Path_Stop(ObjRef actor)
{
    Procedure frame(actor, kModel);
    // The points in mav_Path are left in place; the index of -1 alone ends the path, and
    // fnv_Destination_Get then turns to the target.
    Set(frame.instance(), mi_PathIndex, -1);
    Set(frame.instance(), mi_DestKind, 1);
}

void fni_Path_IsActive(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mi_PathIndex) != -1 && Get(frame.instance(), mb_NoPath) == 0 ? 1 : 0;
}

} // namespace scripts::Horde
