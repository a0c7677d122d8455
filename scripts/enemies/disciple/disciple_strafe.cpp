// The Disciple's strafe round its target while it stands guard: whether a strafe is wanted now, and which
// move brings it to its slot (the forward step 53, the strafes 54 and 55, the guard stance, or none).
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Disciple
{
namespace
{
// These thresholds are written in radians but compared with sines. For the small ones that hardly
// matters: 0.087266 is met at about 5 degrees and 0.349066 at about 20.4. kStrafeQuarterTurn,
// 0.785398, is met only at about 52 degrees.
constexpr float kFiveDegrees = 0.087266f;
constexpr float kTwentyDegrees = 0.349066f;
constexpr float kThirtyDegrees = 0.523599f;
constexpr float kStrafeQuarterTurn = 0.785398f;
constexpr float kNearSq = 2.25f;
constexpr std::int32_t kStrafeWallReport = 128;

// What both procedures read: the squared distance d to the target, the slot angle A (lowered near the
// target) and its signed sine S, and the progress p of the current action a.
struct Strafe
{
    ObjRef me;
    AI_Instance* self;
    OBJ_GameObject* object;
    std::int32_t a;
    float p;
    float d;
    float s;
    float angle;

    bool InRange(std::int32_t low) const
    {
        std::int32_t out = 0;
        fni_IsInRange(me, &out, Get(self, o_Target), low, 80);
        return out != 0;
    }
    bool InReach(std::int32_t combo, std::int32_t bonus) const
    {
        std::int32_t out = 0;
        fnb_Attack_InReach(me, &out, Get(self, o_Target), combo, bonus);
        return out != 0;
    }
    bool Free(Var<std::int32_t> cell) const
    {
        std::int32_t out = 0;
        fnb_Grid_IsCellFree(me, &out, Get(self, cell));
        return out != 0;
    }
    std::int32_t Combo() const { return Get(self, mi_ComboAttack); }
    // The side the point lies on: 1 ahead, 3 to the left (a turn of zero or more), else 4.
    std::int32_t SideOf(const MATH_Vector& point) const
    {
        std::int32_t side = 0;
        Horde::fni_Direction_Classify(me, &side, Get(self, v_Sight), COL_Sub(point, Get(self, v_Position)), 1);
        return side;
    }
};

Strafe Read(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    Strafe f{me, self, object, AI_Act_GetAction(object), Progress(object), 0.0f, 0.0f, 0.0f};
    f.d = AI_Obj_GetDistanceSqXY(object, ObjectOf(Get(self, o_Target)));
    f.s = Get(self, v_SlotCross).z;
    f.angle = std::fabs(f.s);
    // Inside 3 units (d below 9) the angle shrinks by d / 9, but by no more than 15 percent, so a
    // close Disciple is slower to call for a strafe. With s = 0.4 and d = 4 the factor is 0.85 and
    // the angle 0.34, just under kTwentyDegrees.
    if (f.d < 9.0f)
    {
        f.angle = std::clamp(f.angle * std::max(f.d / 9.0f, 0.85f), 0.0f, f.angle);
    }
    return f;
}

// The final test: with a free cell ahead or to a side, the grid line to the target is open.
bool LineOpen(const Strafe& f)
{
    if (!f.Free(mi_Grid_CellAhead) && !f.Free(mi_Grid_CellLeft) && !f.Free(mi_Grid_CellRight))
    {
        return false;
    }
    const MATH_Vector target = Get(f.self, v_TargetPosition);
    MATH_Vector end{};
    Combat_Manager::fnv_ScanGrid_Line(Keys()[kCombatManager], &end, 0x30018, Get(f.self, v_Position), target);
    return Same(end, target) || end.x != 1.0f;
}

// A request holds 1 while it waits and 2 once fni_Strafe_GetBest has turned it into a move.
// runningToo counts the second kind as well.
bool Requested(const AI_Instance* self, bool runningToo)
{
    const std::int32_t move = Get(self, mi_MoveRequest);
    const std::int32_t push = Get(self, mi_PushRequest);
    return move == 1 || push == 1 || (runningToo && (move == 2 || push == 2));
}

// The moves allowed now: the right strafe, the left strafe and the forward step.
struct Moves
{
    bool r = true;
    bool l = true;
    bool f = true;
};
} // namespace

// Answers 1 only when LineOpen agrees at the end; everything before it either leaves with 0 or
// decides whether that test is reached. The fourth argument is ignored.
void fnb_Strafe_IsNeeded(ObjRef me, std::int32_t* out, std::int32_t action, std::int32_t, std::int32_t wide)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || Get(self, o_Target) == kNoObject || Get(self, mi_LayoutSlot) == -1 ||
        IsZero(Get(self, v_LayoutSlotCentre)))
    {
        return;
    }
    Strafe f = Read(me, self, frame.object());
    // Only the action is replaced by the caller's; f.p still measures the action the object is
    // playing, so the two belong together only when they are the same action.
    f.a = action;
    float limit = 1.0f;
    common::fnf_GroundSlope_Select(me, &limit, 1.0f, 2.5f);
    const MATH_Vector target = Get(self, v_TargetPosition);
    if (std::fabs(Get(self, v_FromTargetSmooth).z) > limit || !RunsBehaviour(self, af_Bhv_Combat) ||
        AI_Grid_IsPointInside(&target) == 0)
    {
        return;
    }
    std::int32_t inRange = 0;
    fni_IsInRange(me, &inRange, Get(self, o_Target), 1, wide != 0 ? 21 : 22);
    if (inRange == 0)
    {
        return;
    }
    // A request skips the angle and distance tests below: one that waits or is already running
    // needs just an open line.
    if (Requested(self, true))
    {
        *out = LineOpen(f) ? 1 : 0;
        return;
    }
    if (IsZero(FlatUnit(COL_Sub(Get(self, v_LayoutSlotCentre), target))))
    {
        Diag_Hook("Disciple:: {GetBestStrafe} Normalisation Warning");
    }
    const bool strafeA = Answers(fnb_StrafeA_IsRunning, me, f.a);
    const bool strafeB = Answers(fnb_StrafeB_IsRunning, me, f.a);
    // 1: wanted, on to the final test; 0: not wanted, on to the fallbacks; -1: the angle decides.
    std::int32_t want = -1;
    // Up to half way a running strafe leaves want at -1, so the angle block below decides; past it
    // these cases may end the strafe.
    if ((strafeA || strafeB) && f.p > 0.5f)
    {
        if (f.s > 0.0f && strafeA)
        {
            want = f.angle > kFiveDegrees ? 0 : -1;
        }
        else if (f.s <= 0.0f && strafeB)
        {
            want = f.angle < kFiveDegrees ? 0 : -1;
        }
        else
        {
            want = f.angle < kStrafeQuarterTurn ? 0 : -1;
        }
    }
    else if (!strafeA && !strafeB && f.a == 53 && f.InReach(f.Combo(), 0) && f.p > 0.65f)
    {
        // A forward step past 65 percent that has brought the target within combo reach has done
        // its work.
        want = 0;
    }
    bool checkDistance = true;
    if (want == -1)
    {
        if (f.angle > kTwentyDegrees)
        {
            want = 1;
        }
        else if (!f.InReach(0, 0) && (f.d > kNearSq || Answers(fnb_Move_IsRunning, me, f.a)))
        {
            *out = LineOpen(f) ? 1 : 0;
            return;
        }
        else
        {
            want = 0;
            checkDistance = false;
        }
    }
    // Within 1.5 units even a wide angle is dropped: an angle of 0.5 at d = 2 set want to 1 above
    // and is put back to 0 here.
    if (checkDistance && f.d <= kNearSq)
    {
        want = 0;
    }
    // A 0 here is not yet a refusal. With no block ahead and the target in range, the line test
    // still runs; state 82 measures that range with 21 where other states use 22.
    if (want == 0)
    {
        const bool blocked = Get(self, mi_Grid_BlockedAhead) != 0;
        if (Get(self, mi_State) == 82)
        {
            if (blocked || !f.InRange(21))
            {
                return;
            }
        }
        else if (!Requested(self, false) && (blocked || !f.InRange(22)))
        {
            return;
        }
    }
    *out = LineOpen(f) ? 1 : 0;
}

void fni_Strafe_GetBest(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = -1;
    if (!self)
    {
        return;
    }
    const Strafe f = Read(me, self, frame.object());
    // Each move that is picked goes through here, so fni_Strafe_MatchStance can replace it before
    // it reaches out; the -1 of lastResort goes this way too.
    const auto match = [&](std::int32_t action)
    {
        std::int32_t matched = action;
        fni_Strafe_MatchStance(me, &matched, action);
        *out = matched;
    };
    Moves m;
    if (AI_Col_HasReport(f.object, kStrafeWallReport) != 0)
    {
        MATH_Vector n{};
        AI_Col_GetReportNormal(f.object, kStrafeWallReport, &n);
        // The normal is negated to point at the wall, and the cross product tells which side it is
        // on; exactly one move is struck off. Facing (1, 0, 0) with a wall normal of (0, -1, 0), c
        // is 1, so the left strafe goes.
        const float c = COL_Cross(Get(self, v_Sight), COL_Mul(n, -1.0f)).z;
        (c < -kThirtyDegrees ? m.r : c > kThirtyDegrees ? m.l : m.f) = false;
    }
    m.r = m.r && f.Free(mi_Grid_CellRight);
    m.l = m.l && f.Free(mi_Grid_CellLeft);
    // mi_StepAhead_Always excuses an occupied cell ahead but not nearness: at 1.5 units or less
    // the forward step is barred in any case.
    if ((!f.Free(mi_Grid_CellAhead) && Get(self, mi_StepAhead_Always) == 0) || f.d <= kNearSq)
    {
        m.f = false;
    }
    // A single possible move is taken at once, before requests are looked at, so a waiting request
    // keeps its 1 for a later call.
    if (m.r && !m.l && !m.f)
    {
        return match(55);
    }
    if (m.l && !m.r && !m.f)
    {
        return match(54);
    }
    if (!m.r && !m.l && m.f)
    {
        return match(53);
    }
    const auto stance = [&]
    {
        std::int32_t action = 26;
        fni_Reaction_NextAction(me, &action, 26);
        return action;
    };
    // Actions other than 53, 54 and 55 pass, which lets the stance through.
    const auto allowed = [&](std::int32_t action) {
        return action == 54 ? m.l : action == 55 ? m.r : action == 53 ? m.f : true;
    };
    const auto lastResort = [&] { match(m.f && f.InRange(Get(self, mi_State) == 82 ? 21 : 22) ? 53 : -1); };
    // Steps 3 and 4: a request's candidate, validated.
    std::int32_t candidate = -1;
    if (Get(self, mi_MoveRequest) == 1)
    {
        const std::int32_t side = f.SideOf(Get(self, v_MoveRequest));
        candidate = side == 1 && m.f ? 53 : side == 3 && m.l ? 54 : side == 4 && m.r ? 55 : -1;
        // The request goes to 2 when a move toward its point was found and is dropped to 0 when
        // not. The stance then fills the candidate, so a push request waits its turn unless the
        // stance answered -1.
        Set(self, mi_MoveRequest, candidate != -1 ? 2 : 0);
        if (candidate == -1)
        {
            candidate = stance();
        }
    }
    if (candidate == -1 && Get(self, mi_PushRequest) == 1)
    {
        const std::int32_t side = f.SideOf(Get(self, v_PushRequest));
        const auto either = [](bool x, std::int32_t a, bool y, std::int32_t b) {
            return x && y ? (AI_Rand_Int(0, 2) == 0 ? a : b) : x ? a : y ? b : -1;
        };
        // A push moves off the side its point is on: from ahead it goes right or left, from the
        // left forward or right, from the right forward or left. When both are free the choice is
        // random.
        candidate = side == 1   ? either(m.r, 55, m.l, 54)
                    : side == 3 ? either(m.f, 53, m.r, 55)
                    : side == 4 ? either(m.f, 53, m.l, 54)
                                : -1;
        if (candidate != -1)
        {
            Set(self, mi_PushRequest, 2);
        }
        else
        {
            fn_PushRequest_Clear(me);
            candidate = stance();
        }
    }
    if (candidate != -1)
    {
        return allowed(candidate) ? match(candidate) : lastResort();
    }
    const bool reach = f.InReach(f.Combo(), 0);
    if (m.f && f.a != 54 && f.a != 55 && !f.InReach(f.Combo(), RunsBehaviour(self, af_Bhv_Combat) ? 1 : 0))
    {
        return match(53);
    }
    // Try a move, falling back to the forward step; -1 when neither is allowed.
    const auto tryMove = [&](std::int32_t action)
    {
        if (allowed(action))
        {
            return action;
        }
        return m.f ? 53 : -1;
    };
    // -2 means no rule applied, -1 that the rule's move was barred. Both are below 0 and go on to
    // the slot side at the end.
    std::int32_t choice = -2;
    const MATH_Vector target = Get(self, v_TargetPosition);
    if (f.a == 53)
    {
        if (f.p > 0.65f && f.InRange(21))
        {
            choice = tryMove(53);
        }
        else if (f.p > 0.65f && f.s != 0.0f)
        {
            const std::int32_t side = f.s < 0.0f ? 55 : 54;
            MATH_Vector lead{};
            fnv_Lead_Get(me, &lead);
            const MATH_Vector zero{};
            if (std::fabs(Get(self, f_SlotCos)) < 0.825467f)
            {
                choice = tryMove(side);
            }
            else if (reach && AI_Vec_IsInBox(&lead, &zero, 0.1f) != 0)
            {
                choice = 26;
            }
            else
            {
                choice = tryMove(53);
            }
        }
    }
    else if (f.a == 54 || f.a == 55)
    {
        if (f.p > 0.5f)
        {
            const MATH_Vector toSlot = FlatUnit(COL_Sub(Get(self, v_LayoutSlotCentre), target));
            const MATH_Vector toMe = FlatUnit(COL_Sub(Get(self, v_Position), target));
            // Seen from the target, slot and Disciple are more than 90 degrees apart, so the
            // strafe keeps its direction and cannot swing back and forth with the sign of s. A
            // slot toward (1, 0) and a Disciple toward (-0.6, 0.8) give -0.6.
            if (COL_Dot(toSlot, toMe) < 0.0f)
            {
                choice = tryMove(f.a);
            }
            else if (f.angle > kFiveDegrees && m.f && f.InRange(21))
            {
                choice = tryMove(53);
            }
            else
            {
                choice = tryMove(f.s >= 0.0f ? 54 : 55);
            }
        }
    }
    else if (m.f && !reach)
    {
        choice = tryMove(53);
    }
    else if (f.s != 0.0f)
    {
        choice = tryMove(f.s < 0.0f ? 55 : 54);
    }
    if (choice >= 0)
    {
        return match(choice);
    }
    // The slot side; the slot test compares the slot with -1, the mark of a missing slot.
    const bool hasSlot = Get(self, mi_LayoutSlot) != -1;
    // Without a slot, with the way ahead free and the combo out of reach, there is no side to
    // prefer and the forward step at the end follows.
    if (hasSlot || !m.f || reach)
    {
        const float side = Get(self, f_Slot_Side);
        const std::int32_t move = side < -0.75f && m.r ? 55 : side > 0.75f && m.l ? 54 : -1;
        return move != -1 ? match(move) : lastResort();
    }
    match(53);
}

} // namespace scripts::Disciple
