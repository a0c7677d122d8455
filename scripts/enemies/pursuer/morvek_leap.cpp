// Morvek's leaps: a quadratic curve from the start through the raised control point to the target, flown
// faster in its first half and slower in its second; and the final fight's states that prepare, fly and
// land a leap.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/pursuer/curve.h"
#include "scripts/enemies/pursuer/morvek_actions.h"
#include "scripts/enemies/pursuer/morvek_fight.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

namespace scripts::Morvek
{
namespace
{
constexpr auto kLeapJumpStart = V<MATH_Vector>("mv_Jump_Start");
constexpr auto kLeapJumpTarget = V<MATH_Vector>("mv_Jump_Target");
constexpr auto mv_Jump_Control = V<MATH_Vector>("mv_Jump_Control");
constexpr auto mf_Jump_Elapsed = V<float>("mf_Jump_Elapsed");
constexpr auto mf_Jump_TotalTime = V<float>("mf_Jump_TotalTime");
constexpr auto mf_Jump_SpeedIn = V<float>("mf_Jump_SpeedIn");
constexpr auto mf_Jump_SpeedOut = V<float>("mf_Jump_SpeedOut");
// Entry 0 is the control point and entry 1 the target, both relative to the start, which is itself
// the curve's zero point.
constexpr auto mav_Jump_Bezier = RunOf<MATH_Vector>(kVars, "mav_Jump_Bezier");
constexpr auto kLeapJumpProgress = V<float>("mf_Jump_Progress");
constexpr auto mb_Jump_LightOn = V<std::int32_t>("mb_Jump_LightOn");
constexpr std::int32_t kCrouch = 143;
constexpr std::int32_t kFlight = 125;
constexpr std::int32_t kLand = 126;
constexpr std::int32_t kStandUp = 145;
constexpr std::int32_t kLeapIdle = 81;
constexpr std::int32_t kLeapEntry = 98;
// Divides the distance to give the leap's total time.
constexpr float kLeapSpeed = 18.0f;
constexpr MATH_Vector kFightGravity{0.0f, 0.0f, -50.0f};
constexpr std::uint32_t kGroundFlags = 0x40000004;
constexpr std::uint32_t kFlyFlags = 4;
} // namespace

// Must run after LeapPrepare has set the control point. LeapFlight calls it as the crouch ends, so
// the time spent crouching does not count towards the flight.
void fn_Jump_Init(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const MATH_Vector start = Get(self, kLeapJumpStart);
    SetAt(self, mav_Jump_Bezier, 0, COL_Sub(Get(self, mv_Jump_Control), start));
    SetAt(self, mav_Jump_Bezier, 1, COL_Sub(Get(self, kLeapJumpTarget), start));
    Set(self, mf_Jump_Elapsed, 0.0f);
}

void fnf_Jump_GetProgress(ObjRef actor, float* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    // A total of zero gives progress 0 instead of a division by zero. The result is not capped,
    // and LeapFlight takes 1 or more as the end of the curve.
    const float total = Get(self, mf_Jump_TotalTime);
    *out = total != 0.0f ? Get(self, mf_Jump_Elapsed) / total : 0.0f;
}

// Adds the frame time scaled by a factor taken from the progress before this step. At 0.2 the
// factor is 1.25 + 0.2 * mf_Jump_SpeedIn; at 0.7 it is 0.75 + 0.2 * mf_Jump_SpeedOut.
void fn_Jump_AdvanceTime(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    float p = 0.0f;
    fnf_Jump_GetProgress(actor, &p);
    const float factor =
        p < 0.5f ? 1.25f + p * Get(self, mf_Jump_SpeedIn) : 0.75f + (p - 0.5f) * Get(self, mf_Jump_SpeedOut);
    Set(self, mf_Jump_Elapsed, Get(self, mf_Jump_Elapsed) + factor * AI_Time_GetFrameTime());
}

void fn_vJump_Update(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    if (Get(self, mf_Jump_TotalTime) == 0.0f)
    {
        Diag_Hook("JumpZone:: fn_vJump_Update: maf_Jump_TotalTime is equal to 0.0 seconds. Div by 0 will occur");
        *out = Get(self, kLeapJumpStart);
        return;
    }
    // Time moves on before the curve is read, so the point belongs to the end of this frame.
    fn_Jump_AdvanceTime(actor);
    float t = 0.0f;
    fnf_Jump_GetProgress(actor, &t);
    // The first point is zero, so the result is an offset from the start, which LeapFlight adds
    // back.
    fnv_Bezier(actor, out, t, MATH_Vector{}, GetAt(self, mav_Jump_Bezier, 0), GetAt(self, mav_Jump_Bezier, 1));
}

void LeapPrepare(const FightTurn& t, float height, bool turn)
{
    AI_Instance* self = t.self;
    const MATH_Vector from = Get(self, kLeapJumpStart);
    const MATH_Vector to = Get(self, kLeapJumpTarget);
    MATH_Vector control = COL_Mul(COL_Add(from, to), 0.5f);
    // The control point is the raised midpoint, and the curve passes only halfway up to it: a
    // height of 6 lifts the middle of the flight by 3.
    control.z += height;
    Set(self, mv_Jump_Control, control);
    const float distance = COL_Length(COL_Sub(to, from));
    // A distance of 36 gives a total of 2. When start and target coincide the total is 1, so it is
    // not zero for the later divisions.
    Set(self, mf_Jump_TotalTime, distance > 0.0f ? distance / kLeapSpeed : 1.0f);
    if (turn)
    {
        MATH_Vector flat = COL_Sub(to, from);
        flat.z = 0.0f;
        // A leap straight up or down has no flat direction, so the Morvek keeps its facing.
        if (const float length = COL_Length(flat); length > 0.0f)
        {
            AI_Obj_SetSightAndUp(t.object, COL_Mul(flat, 1.0f / length), MATH_ZAxis);
        }
    }
    const MATH_Vector still{};
    // LeapFlight sets the position by hand on each frame, so gravity is taken away until
    // LeapLanding restores it along with the ground flags.
    AI_Dyn_SetGravity(t.object, &still);
    AI_Dyn_SetFlags(t.object, kFlyFlags, 0);
    fn_BodyLight_Toggle(t.me, 0);
    if (OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis)))
    {
        AI_Mdf_TriggerType47Entry(pelvis, kLeapEntry);
    }
    fn_Action_Change(t.me, kCrouch, -1, 1, 1);
}

// Called on each frame from the crouch to the touch-down; the landing argument is the state to
// enter once the curve is done.
void LeapFlight(const FightTurn& t, std::int32_t landing)
{
    AI_Instance* self = t.self;
    fn_SetDestination(t.me, Get(self, kLeapJumpTarget));
    if (Ended(t, kCrouch))
    {
        fn_Action_Change(t.me, kFlight, -1, 1, 1);
        // The flight's animation lasts as long as the leap's curve.
        const float total = Get(self, mf_Jump_TotalTime);
        if (total > 0.0f)
        {
            // An action as long as the leap gives 15 * 1 + 2 = 17, and one twice as long gives 32.
            AI_Ani_SetSpeed(t.object, 0, 15.0f * (AI_Act_GetActionDuration(t.object, kFlight) / total) + 2.0f);
        }
        fn_Jump_Init(t.me);
    }
    const std::int32_t action = AI_Act_GetAction(t.object);
    // While the crouch still plays there is nothing to move yet.
    if (action != kFlight && action != kLand)
    {
        return;
    }
    float progress = 0.0f;
    fnf_Jump_GetProgress(t.me, &progress);
    Set(self, kLeapJumpProgress, progress);
    if (progress < 1.0f)
    {
        MATH_Vector offset{};
        fn_vJump_Update(t.me, &offset);
        AI_Obj_SetPosition(t.object, COL_Add(Get(self, kLeapJumpStart), offset));
        // LeapPrepare put the light out; it comes back once past 0.6, and the latch keeps the
        // toggle from being repeated on later frames.
        if (progress > 0.6f && Get(self, mb_Jump_LightOn) == 0)
        {
            fn_BodyLight_Toggle(t.me, 1);
            Set(self, mb_Jump_LightOn, 1);
        }
        return;
    }
    fn_Action_Change(t.me, kLand, -1, 1, 1);
    Set(self, mi_State, landing);
}

// Returns true once, on the frame the leap is fully over; until then the caller has to keep
// calling. The landing action leads to standing up, and that leads to the idle action.
bool LeapLanding(const FightTurn& t, bool halfway)
{
    AI_Instance* self = t.self;
    if (Ended(t, kLand))
    {
        fn_Action_Change(t.me, kStandUp, -1, 1, 1);
        return false;
    }
    // With halfway set, standing up counts as done once its ratio is past 0.5, so the next move
    // can begin sooner.
    if (AI_Act_GetAction(t.object) != kStandUp || !(halfway ? t.ratio > 0.5f : AI_Act_IsActionEnded(t.object) != 0))
    {
        return false;
    }
    // The latch and the progress are cleared here for the next leap, as LeapPrepare does not reset
    // them.
    Set(self, mb_Jump_LightOn, 0);
    Set(self, kLeapJumpProgress, 0.0f);
    AI_Dyn_SetGravity(t.object, &kFightGravity);
    AI_Dyn_SetFlags(t.object, kGroundFlags, 0);
    AI_Obj_SetTimeFactor(t.object, 1.0f);
    fn_Action_Change(t.me, kLeapIdle, -1, 1, 1);
    return true;
}

} // namespace scripts::Morvek
