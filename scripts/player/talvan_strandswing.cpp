// The swing on a strand held near its lower end while button 5 is held: the swing builds up over its first
// two half swings while the grip slides down, the animation's two signals offer the stop and the jump off;
// and the flight after a jump off, which puts the player on the wall he touches.
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfrope.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_land.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_strand.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_wallvars.h"

namespace scripts::Talvan
{
namespace
{
constexpr auto mf_WallingContactTime = VarOf<float>(kVars, "mf_WallingContactTime");
constexpr auto kStrandswingWallingContactDir = VarOf<MATH_Vector>(kVars, "mv_WallingContactDir");
constexpr auto mv_WallingVelocity = VarOf<MATH_Vector>(kVars, "mv_WallingVelocity");

constexpr float kGripEnd = 5.0f;
constexpr float kGripSlideSpeed = 6.0f;
constexpr float kStopRate = 0.75f;
constexpr float kJumpWindow = 0.5f;
constexpr std::uint32_t kStrandswingFallingFlag = 0x40000000u;
constexpr std::int32_t kStrandswingWallReport = 128;
constexpr std::int32_t kStrandswingFloorReport = 64;
constexpr std::int32_t kWallingState = 5;
// fn_TryCatchSwingColumn accepts this same number in mi_SubState as its wall-run state, so a
// column can be caught from the run this flight leads into.
constexpr std::int32_t kWallingFromFlight = 1056;
constexpr float kWallSlant = 0.707107f;
constexpr float kWallRunSpeed = 6.0f;
const MATH_Vector kStrandswingUp{0.0f, 0.0f, 1.0f};

// The order must match the list in StrandswingKeys, as the names are used as indexes into it.
enum StrandswingKey
{
    kRide,
    kStrandswingFlight,
    kStrandswingWalling,
};

KeyCache<3>& StrandswingKeys()
{
    static KeyCache<3> cache(
        {{type::Function, 0x1E00012B}, {type::Function, 0x1E00007C}, {type::Function, kWallingKey}});
    cache.Refresh();
    return cache;
}

// The end of an arc while the swing builds (levels 0 and 1): the next quarter swings slower and the
// swing's action moves on; other actions stay.
struct TurnRow
{
    float quarterPeriod;
    // from[i] leads to to[i], and the pairs keep two chains apart: 898, 900, 901 and 899, 902,
    // 903.
    std::int32_t from[2];
    std::int32_t to[2];
};
constexpr TurnRow kTurnRows[] = {{0.4f, {898, 899}, {900, 902}}, {0.46f, {900, 902}, {901, 903}}};

void StrandswingTurn(const StrandFrame& r, std::int32_t level)
{
    // Keeps the level inside the two rows of the table; at full swing the end of an arc changes
    // nothing.
    if (level < 0 || level > 1)
    {
        return;
    }
    const TurnRow& row = kTurnRows[level];
    AI_Mdf_SetRopeSwingQuarterPeriod(r.segment, row.quarterPeriod);
    // Read once before the loop, so a call moves the action on by one step at most.
    const std::int32_t action = Get(r.instance, mi_CurrentAction);
    for (int i = 0; i < 2; ++i)
    {
        if (action == row.from[i])
        {
            fn_SetAction(r.actor, row.to[i]);
        }
    }
}

// The middle of the arc: the limit grows to 25 then 40 degrees; at full swing the two actions alternate.
void Middle(const StrandFrame& r, std::int32_t level)
{
    const std::int32_t action = Get(r.instance, mi_CurrentAction);
    if (level == 0)
    {
        AI_Mdf_SetRopeSwingAmplitude(r.segment, 0.436332f);
        AI_Mdf_SetRopeSwingQuarterPeriod(r.segment, 0.6f);
    }
    else if (level == 1)
    {
        AI_Mdf_SetRopeSwingAmplitude(r.segment, 0.698132f);
        AI_Mdf_SetRopeSwingQuarterPeriod(r.segment, 0.6f);
        // Joins the two chains of StrandswingTurn to the full swing pair: 901 goes to 904 and 903
        // to 905.
        fn_SetAction(r.actor, action == 901 ? 904 : 905);
    }
    else
    {
        fn_SetAction(r.actor, action == 904 ? 905 : 904);
    }
    // The level stops at 2. bhv_StrandRide reads it later to choose its swing limit, so it also
    // tells how far the swing had built up.
    if (level < 2)
    {
        Set(r.instance, mi_StrandSwingLevel, level + 1);
    }
}

bool StrandswingHeld(const StrandFrame& r, std::int32_t button)
{
    std::int32_t down = 0;
    fn_IsButtonDown(r.actor, &down, Get(r.instance, mi_PadIndex), button);
    return down != 0;
}

// Lets go of the strand and starts the flight. The sign of the swing ratio decides the side:
// positive takes the player's X axis and action 906, otherwise the reversed axis and 907.
void StrandswingJumpOff(const StrandFrame& r, bool positive)
{
    AI_Mdf_FatherStrandReset(r.segment);
    // The caller returns right after this and skips its own clearing at the end, so both signals
    // are cleared here.
    Set(r.instance, mb_AnimSignal271, 0);
    Set(r.instance, mb_AnimSignal272, 0);
    Set(r.instance, mo_StrandSegment, kNoObject);
    AI_Dyn_SetFlags(r.player, kStrandswingFallingFlag, 0);
    MATH_Vector sight{};
    // Read before the player is turned, so the auxiliary vector gets the facing he had on the
    // strand.
    AI_Obj_GetSight(r.player, &sight);
    AI_Dyn_SetAuxVector2(r.player, &sight);
    AI_Dyn_SetAuxValue2(r.player, 1.0f);
    MATH_Vector x{};
    AI_Obj_GetWorldAxisX(r.player, &x);
    AI_Obj_SetUpAndSight(r.player, positive ? x : COL_Mul(x, -1.0f), kStrandswingUp);
    fn_SetAction(r.actor, positive ? 906 : 907);
    fn_SwitchBehaviour(r.actor, StrandswingKeys().Function(kStrandswingFlight));
}
} // namespace

// Each call handles the end of an arc, slides the grip, places the player, then handles the middle
// of the arc and last the two ways out. Placement comes before the exits, so a stop or a jump
// starts from this frame's position.
int bhv_StrandSwing()
{
    StrandFrame r;
    if (!r.instance)
    {
        return kGoOn;
    }
    Set(r.instance, mi_CommPosition, 4);
    Set(r.instance, mi_CommAction, 4);
    Set(r.instance, mi_CommPositionParam, 3);
    Set(r.instance, mi_CommActionParam, 6);
    const std::int32_t level = Get(r.instance, mi_StrandSwingLevel);
    if (AI_Mdf_GetRopeSwingCrossing(r.segment) != 0)
    {
        StrandswingTurn(r, level);
    }
    const float dt = AI_Time_GetFrameTime();
    float grip = AI_Mdf_GetRopeGrabDistance(r.segment);
    // The test comes before the step, so the grip may pass the end by part of a frame: 4.95 with a
    // frame of 0.02 seconds becomes 5.07 and then stays there. From 2 the slide takes about half a
    // second.
    if (grip < kGripEnd)
    {
        grip += kGripSlideSpeed * dt;
    }
    AI_Mdf_SetRopeGrabDistance(r.segment, grip);
    MATH_Vector point{};
    AI_Mdf_GetRopeHangPoint(r.segment, dt, &point);
    PlaceUnderGrip(r, point);

    const float ratio = AI_Mdf_GetRopeSwingRatio(r.segment);
    const bool positive = AI_Math_SignFloat(ratio) == 1.0f;
    // A ratio going from -0.1 to 0.05 means the swing has passed its middle since the last call.
    // The stored ratio must be replaced after this test, or no change of sign would be seen.
    if (AI_Math_SignFloat(ratio) != AI_Math_SignFloat(Get(r.instance, mf_SwingRatio)))
    {
        // The level is read afresh here, and it is raised inside, after StrandswingTurn has used
        // the earlier value.
        Middle(r, Get(r.instance, mi_StrandSwingLevel));
    }
    Set(r.instance, mf_SwingRatio, ratio);

    // Comes before the jump, so when both signals are present and button 5 is released the stop
    // wins. Action 920 continues in the ride as 921 and 922, action 923 as 924 and 925.
    if (Get(r.instance, mb_AnimSignal272) == 1 && !StrandswingHeld(r, 5))
    {
        AI_Mdf_HangRope(r.segment, kStopRate);
        fn_SetAction(r.actor, positive ? 920 : 923);
        fn_SwitchBehaviour(r.actor, StrandswingKeys().Function(kRide));
        return kGoOn;
    }
    if (Get(r.instance, mb_AnimSignal271) == 1 && PressedWithin(r.actor, r.instance, 0, kJumpWindow))
    {
        StrandswingJumpOff(r, positive);
        return kGoOn;
    }
    fn_UpdateStrandGrabPoint(r.actor);
    // A signal counts in one call only: if it was not used by now it is dropped, and the animation
    // has to raise it again.
    Set(r.instance, mb_AnimSignal271, 0);
    Set(r.instance, mb_AnimSignal272, 0);
    return kGoOn;
}

// Waits for a contact report. A wall starts the wall run and takes precedence over a floor
// reported at the same time; a floor alone lands the player with his fall height; with neither the
// flight goes on.
int bhv_StrandJumpFlight()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance || !player)
    {
        return kGoOn;
    }
    if (!AI_Col_HasReport(player, kStrandswingWallReport))
    {
        // A floor under the flight ends it as any fall ends.
        if (AI_Col_HasReport(player, kStrandswingFloorReport))
        {
            float height = 0.0f;
            fn_fGetFallHeight(actor, &height);
            fn_Land(actor, 1, height);
        }
        return kGoOn;
    }
    Set(instance, mi_ProbeMaterial, AI_Col_GetReportMaterialByte(player, kStrandswingWallReport));
    fn_AttachToCarrier(actor, RefOf(AI_Col_GetReportOtherObject(player, kStrandswingWallReport)));
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(instance, mf_WallingContactTime, now);
    MATH_Vector n{};
    // Summing the normals gives one direction when several surfaces are touched: (1, 0, 0) and (0,
    // 1, 0) end as about (0.707, 0.707, 0).
    AI_Col_SumReportNormals(player, kStrandswingWallReport, &n);
    AI_Vec_NormalizeXY(&n);
    Set(instance, mv_WallingKnockDir, n);
    Set(instance, kStrandswingWallingContactDir, MATH_Vector{});
    AI_Dyn_SetFlags(player, kStrandswingFallingFlag, 0);
    const MATH_Vector against = COL_Mul(n, -1.0f);
    AI_Dyn_SetAuxVector2(player, &against);
    AI_Dyn_SetAuxValue2(player, 0.3f);

    MATH_Vector sight{};
    AI_Obj_GetSight(player, &sight);
    // Removes the part of the sight that points into the wall. With n (1, 0, 0) and a sight of
    // (-0.8, 0.6, 0) this leaves (0, 0.6, 0).
    const MATH_Vector along = COL_Sub(sight, COL_Mul(n, COL_Dot(sight, n)));
    MATH_Vector up = kStrandswingUp;
    const float a = AI_Vec_SignedAngle(&sight, &along, &up);
    MATH_Vector turned{};
    // Turning the sight by the angle keeps its full length, where the projection above would be
    // shorter the more squarely he meets the wall: in that example 0.6 instead of 1.
    AI_Vec_RotateAroundAxis(&sight, &up, a, &turned);
    MATH_Vector slanted{};
    // The sign is opposite to that of the turn, so approaches from the left and from the right
    // both tilt up the wall, as mirror images of each other.
    AI_Vec_RotateAroundAxis(&turned, &n, -AI_Math_SignFloat(a) * kWallSlant, &slanted);
    Set(instance, mv_WallingVelocity, COL_Mul(slanted, kWallRunSpeed));
    Set(instance, mi_State, kWallingState);
    Set(instance, mi_SubState, kWallingFromFlight);
    fn_SwitchBehaviour(actor, StrandswingKeys().Function(kStrandswingWalling));
    return kGoOn;
}

} // namespace scripts::Talvan
