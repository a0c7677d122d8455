// The run along a wall beside the player: every frame the stick picks the hold, run or direction change,
// the wall under the hands keeps him on it and tells its end, its corners and its gaps, and four ways lead
// off it (the jump back, the jump up to a ledge, the turn-around onto the opposite wall and the attack).
// The touch-down after a jump up without a ledge brings him back onto the wall.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "engine/sound/soundglue.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_hangedges.h"
#include "scripts/player/talvan_hangtype.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_wallvars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr auto mf_WallRunStickAngle = VarOf<float>(kVars, "mf_WallRunStickAngle");
// Holds kNothingLatched while no direction is latched; WallrunLatchStick tests for that with a
// plain "below -900", which no angle in radians comes near.
constexpr auto mf_WallRunStickWorldAngle = VarOf<float>(kVars, "mf_WallRunStickWorldAngle");
constexpr auto kWallrunWallRunJumpUp = VarOf<std::int32_t>(kVars, "mb_WallRunJumpUp");
constexpr auto kWallrunAnimEvent700 = VarOf<std::int32_t>(kVars, "mb_AnimEvent700");
constexpr auto kWallrunCameraFlagA = VarOf<std::int32_t>(kVars, "mb_CameraFlagA");
constexpr auto kWallrunClearOnJumpOff = VarOf<std::int32_t>(kVars, "mb_ClearOnJumpOff");
constexpr auto kWallrunWallingEntryPos = VarOf<MATH_Vector>(kVars, "mv_WallingEntryPos");

constexpr float kWallrunPi = 3.141593f;
constexpr float kWallrunTwoPi = 6.283185f;
constexpr float kLatchTolerance = 0.174533f;
// Far outside the range of any stick angle, so it cannot be mistaken for a latched direction.
constexpr float kNothingLatched = -1000.0f;
constexpr float kStickLive = 0.25f;
// 120 degrees, compared with the live stick angle when the jump button is pressed.
constexpr float kJumpBackAngle = 2.094396f;
// 135 degrees, compared with the latched stick angle, not the live one.
constexpr float kTurnAroundAngle = 2.356155f;
// Together with kAgainstWall this cuts two dead cones out of the stick's circle: below 0.1 (about
// 6 degrees) and above 3.0 (about 172 degrees) the stick asks for the hold, not for a run.
constexpr float kAlongWall = 0.1f;
constexpr float kAgainstWall = 3.0f;
constexpr std::uint32_t kWallrunFallingFlag = 0x40000000;

// Item flags of the wall-run actions.
constexpr std::int32_t kUninterruptible = 1;
constexpr std::int32_t kNoPlacement = 2;
constexpr std::int32_t kNoTurn = 4;
constexpr std::int32_t kWallOnPlusSide = 8;
constexpr std::int32_t kWallOnMinusSide = 0x10;
constexpr std::int32_t kNoAttackOrCorner = 0x40;

// Hit information of the wall's edges.
constexpr std::int32_t kWallEdges = 0x1000A;
// Covers all bits of kWallEdges and kStopEdges plus a few more. A joining edge that has only those
// extra bits is neither wall nor stop, and CheckWall treats it as a gap.
constexpr std::int32_t kJoiningEdges = 0x43E00F;
constexpr std::int32_t kStopEdges = 0x426000;
constexpr std::int32_t kOppositeWallEdges = 0x80400;
constexpr std::int32_t kWallrunEdgeKind = 1;
constexpr std::int32_t kWallrunSlot = 0;
// One more than the two crossings CheckWall acts on.
constexpr std::int32_t kMostCrossings = 3;

constexpr std::int32_t kCornerWide = 2;
constexpr std::int32_t kCornerSteepOrSharp = 1;
// 45 degrees: Corner gives this angle a layer weight of 0 and twice this angle a weight of 1.
constexpr float kWallrunWideTurn = 0.785398f;

const MATH_Vector kWallrunUp{0.0f, 0.0f, 1.0f};
const MATH_Vector kWallrunNone{kNullPoint, kNullPoint, kNullPoint};

// The values index the key list in WallrunKeys, so both must keep the same order.
enum WallrunKey
{
    kTouchDown,
    kWallrunState15,
    kWaitForWallRun,
    kWallrunWallRun,
};

// The cache is built on the first call and refreshed on every call, so callers should go through
// this function each time and not keep a function taken from it.
KeyCache<4>& WallrunKeys()
{
    static KeyCache<4> cache({{type::Function, 0x330007EC},
                              {type::Function, kBeamWalkKey},
                              {type::Function, kWaitForWallRunKey},
                              {type::Function, kWallRunKey}});
    cache.Refresh();
    return cache;
}

// A snapshot taken once at the start of the frame. It is not renewed when CheckWall moves or turns
// the player, nor when a new action is set, so all later steps of the frame work with the old
// position, axes and item flags.
struct WallrunRun
{
    ObjRef actor;
    AI_Instance* instance;
    OBJ_GameObject* player;
    MATH_Vector position;
    MATH_Vector sight;
    MATH_Vector axisX;
    std::int32_t items;
};

bool WallrunWithin(std::int32_t action, std::int32_t first, std::int32_t last)
{
    return action >= first && action <= last;
}

// Covers the corner turns 207 to 210 that Corner sets and the direction changes 211 and 212 that
// ChooseDirection sets.
bool TurnOrDirectionChange(std::int32_t action)
{
    return WallrunWithin(action, 207, 212);
}

// These are not the holds 214 and 215 that ChooseDirection picks. While 219 or 220 is current, the
// stick latch stays empty.
bool HoldsOn(std::int32_t action)
{
    return action == 219 || action == 220;
}

bool WallrunJustPressed(const WallrunRun& r, std::int32_t button)
{
    std::int32_t out = 0;
    fn_IsButtonJustPressed(r.actor, &out, Get(r.instance, mi_PadIndex), button);
    return out != 0;
}

// The sign that turns axisX into the direction of the run along the wall. The plus side wins if
// both flags are set, and 0 makes CheckWall skip the wall altogether.
float WallSide(std::int32_t items)
{
    if (items & kWallOnPlusSide)
    {
        return 1.0f;
    }
    return (items & kWallOnMinusSide) ? -1.0f : 0.0f;
}

// The stick's angles are latched while it is pushed, and latched again once it turns by 10 degrees.
void WallrunLatchStick(const WallrunRun& r)
{
    const std::int32_t action = Get(r.instance, mi_CurrentAction);
    // A strength of exactly 0.25 still counts as released. The angle goes back to 0, which
    // ChooseDirection reads as the hold and TryTurnAround as no request.
    if (!(Get(r.instance, mf_StickStrength) > kStickLive) || HoldsOn(action))
    {
        Set(r.instance, mf_WallRunStickAngle, 0.0f);
        Set(r.instance, mf_WallRunStickWorldAngle, kNothingLatched);
        return;
    }
    const float world = Get(r.instance, mf_StickWorldAngle);
    const auto latch = [&]
    {
        Set(r.instance, mf_WallRunStickWorldAngle, world);
        Set(r.instance, mf_WallRunStickAngle, Get(r.instance, mf_StickAngle));
    };
    // The first push after a release has nothing to compare with, so it latches at once.
    if (Get(r.instance, mf_WallRunStickWorldAngle) < -900.0f)
    {
        latch();
    }
    // Both angles get the same shift before the wrap, so that -180 and 180 degrees compare as
    // equal: with the 10 degrees added, -180 becomes 10, and 180 becomes 370 and wraps to 10 as
    // well.
    const float latched =
        AI_Math_ModFloat(Get(r.instance, mf_WallRunStickWorldAngle) + kWallrunPi + kLatchTolerance, kWallrunTwoPi);
    const float now = AI_Math_ModFloat(world + kWallrunPi + kLatchTolerance, kWallrunTwoPi);
    // The test looks only at the world angle. A latch at 30 degrees survives 35 and is renewed at
    // 41, while a change in mf_StickAngle alone leaves the latched value as it is.
    if (!AI_Math_IsNear(latched, now, kLatchTolerance))
    {
        latch();
    }
}

// Button 1 counts if it was pressed within the last 0.1, and a pending mb_LeaveRequested does the
// same job. Returns true only if an action really started, and the caller then stops the track.
bool TryHotSpot(const WallrunRun& r)
{
    std::int32_t pressed = 0;
    fn_WasButtonPressedWithin(r.actor, &pressed, Get(r.instance, mi_PadIndex), 1, 0.1f);
    if (!pressed && !Get(r.instance, mb_LeaveRequested))
    {
        return false;
    }
    // Cleared before the attempt, so a request that finds nothing to do is used up and not tried
    // again each frame.
    Set(r.instance, mb_LeaveRequested, 0);
    std::int32_t started = 0;
    fn_TryWallAction(r.actor, &started, 1, COL_Mul(r.sight, -1.0f), 1);
    if (!started)
    {
        return false;
    }
    fn_ProbeGroundMaterial(r.actor, COL_Add(COL_Add(r.position, {0.0f, 0.0f, -1.0f}), COL_Mul(r.sight, 0.5f)), r.sight,
                           1);
    return true;
}

void WallrunJumpBack(const WallrunRun& r)
{
    AI_Dyn_SetFlags(r.player, 0, kWallrunFallingFlag);
    const MATH_Vector back = COL_Sub(r.position, COL_Mul(r.sight, 0.01f));
    AI_Obj_SetPosition(r.player, back);
    // The height is dropped from the sight before normalising, so he leaves the wall upright even
    // if he was tilted on it.
    MATH_Vector flat{r.sight.x, r.sight.y, 0.0f};
    AI_Vec_Normalize(&flat, &flat);
    AI_Obj_SetSightAndUp(r.player, flat, kWallrunUp);
    Set(r.instance, kWallrunClearOnJumpOff, 0);
    fn_EnterFallWithAction(r.actor, 235);
    // Read back from the object, not taken from the point set above, so the entry position and
    // height hold where he is after the fall has been entered.
    MATH_Vector now{};
    AI_Obj_GetPosition(r.player, &now);
    Set(r.instance, kWallrunWallingEntryPos, now);
    Set(r.instance, mf_WallingEntryZ, now.z);
    Set(r.instance, mb_WallingWallFound, 0);
}

void JumpUp(const WallrunRun& r)
{
    Set(r.instance, kWallrunWallRunJumpUp, 1);
    MATH_Vector ledge{};
    fn_FindHangTarget(r.actor, &ledge, -1.0f, 1.0f, 2.0f, 3.2f);
    // No ledge in reach: he jumps on the spot, and the touch-down track takes over from here.
    if (IsNullPoint(ledge))
    {
        // Must be cleared before 223 starts, because the touch-down reads it when 223 ends to
        // choose between 225 and 224; a value left from an earlier jump would choose wrongly.
        Set(r.instance, kWallrunAnimEvent700, 0);
        AI_Dyn_SetFlags(r.player, 0, kWallrunFallingFlag);
        fn_SetAction(r.actor, 223);
        fn_PlayFigureAction(r.actor, 0, 0.5f);
        fn_SwitchCurrentTrack(r.actor, WallrunKeys().Function(kTouchDown));
        return;
    }
    Set(r.instance, mi_TargetJumpValue, 0);
    Set(r.instance, kWallrunCameraFlagA, 1);
    // The kind chooses the hang setup and later the leaving action: 134 for kinds 1 and 4, 163 for
    // the others.
    const std::int32_t kind = Get(r.instance, mi_LedgeKind);
    fn_SetupHangType(r.actor, kind);
    const bool low = kind == 1 || kind == 4;
    if (low)
    {
        fn_ProbeGroundMaterial(r.actor, COL_Add(r.position, kWallrunUp), r.sight, 1);
    }
    // Read only after fn_SetupHangType has run for this kind of ledge.
    const MATH_Vector offset = Get(r.instance, mv_HangOffset);
    // Moves the target off the ledge along its normal, then replaces the height. With the ledge at
    // (2, 5, 3), the normal (0, 1, 0) and an offset of y 0.4 and z 1.5, the target is (2, 4.6,
    // 1.5).
    MATH_Vector target = COL_Sub(ledge, COL_Mul(Get(r.instance, mv_LedgeNormal), offset.y));
    target.z = ledge.z - offset.z;
    Set(r.instance, mv_AutoTargetPoint, target);
    fn_LeaveGroundNoAttack(r.actor, low ? 134 : 163, 1, 1, kNoAction, 0, 0, 0, 1);
}

bool TryTurnAround(const WallrunRun& r)
{
    if (!(std::fabs(Get(r.instance, mf_WallRunStickAngle)) > kTurnAroundAngle))
    {
        return false;
    }
    // Uses the same query slot as CheckWall, which therefore has to run its own query afterwards.
    AI_Col_QuerySphereLocal(r.player, kWallrunSlot, {}, 0.3f);
    const std::int32_t hit = AI_Col_FindNearestQueryHit(kWallrunSlot, r.position, kWallrunEdgeKind, kOppositeWallEdges);
    if (hit < 0)
    {
        return false;
    }
    // Gives the edge a fixed direction, so that point 0 does not depend on which way round the
    // edge was stored.
    AI_Col_OrientQueryHit(kWallrunSlot, hit, COL_Mul(r.sight, -1.0f));
    MATH_Vector h{};
    AI_Col_GetQueryHitPoint(kWallrunSlot, hit, 0, &h);
    // The edge may pass close by while its end is far off; only an end within 0.3 will do.
    if (!(COL_Length(COL_Sub(h, r.position)) < 0.3f))
    {
        return false;
    }
    fn_SetNbBhv_OrientToObjectTransitions(r.actor, 1);
    // The move lasts exactly as long as action 349, so he arrives when the animation ends. It aims
    // half a unit short of the edge's end, measured along the sight, and the track for state 15
    // follows.
    fn_TransitionToBhv_OrientToObject(r.actor, 0, COL_Sub(h, COL_Mul(r.sight, 0.5f)), kWallrunNone, kWallrunUp,
                                      AI_Act_GetActionDuration(r.player, 349), 349, 0,
                                      WallrunKeys().Function(kWallrunState15), kNoAction);
    fn_StartOrientStep(r.actor, 0, 0);
    fn_PlayFigureIdle(r.actor, 3, 1, 1.0f);
    AI_Col_ChangeZoneMaskB(r.player, 0x20, 0);
    fn_SetState(r.actor, state::Stance15);
    fn_SetPlayerState(r.actor, substate::Stance15);
    return true;
}

void WallrunAttack(const WallrunRun& r)
{
    // Keeps only the two side bits from this frame's flags, since the attack action set below
    // replaces the action they were read from.
    Set(r.instance, mi_WallSideFlags, r.items & (kWallOnPlusSide | kWallOnMinusSide));
    Set(r.instance, mb_StandInterrupt, 0);
    Set(r.instance, mf_WallRunSpeedBlend, 0.0f);
    Set(r.instance, mb_AttackRequested, 1);
    fn_SetAction(r.actor, (r.items & kWallOnPlusSide) ? 226 : 227);
    fn_PlayFigureIdle(r.actor, 6, 1, 3.0f);
    fn_SetPlayerState(r.actor, 1082);
    fn_SwitchCurrentTrack(r.actor, WallrunKeys().Function(kWaitForWallRun));
}

// The hold, run or direction change the latched stick asks for, into mi_WallRunAction.
void ChooseDirection(const WallrunRun& r)
{
    // The latched angle decides, so small movements of the stick cannot flip the direction.
    const float angle = Get(r.instance, mf_WallRunStickAngle);
    const std::int32_t running = Get(r.instance, mi_WallRunAction);
    std::int32_t next = running;
    bool fromRest = false;
    if (Get(r.instance, mf_StickAmountCopy) < kStickLive || !(std::fabs(angle) > kAlongWall) ||
        !(std::fabs(angle) < kAgainstWall))
    {
        // With neither side flag set, the running action stays as it was, though the speed blend
        // is still reset below.
        if (r.items & kWallOnPlusSide)
        {
            next = 214;
        }
        else if (r.items & kWallOnMinusSide)
        {
            next = 215;
        }
        fromRest = true;
    }
    else if (angle > 0.0f)
    {
        // Starting against the old direction, or from hold 214, goes through the change 212 first.
        // On the next choice 212 is not in this list, so the run 217 follows; hold 215 goes to 217
        // directly.
        fromRest = running == 211 || running == 216 || running == 214;
        next = fromRest ? 212 : 217;
    }
    else
    {
        // The mirror of the case above: 212, 217 or 215 lead to the change 211, and from there to
        // the run 216.
        fromRest = running == 212 || running == 217 || running == 215;
        next = fromRest ? 211 : 216;
    }
    Set(r.instance, mi_WallRunAction, next);
    // The hold and every change of direction start the run's speed from nothing.
    if (fromRest)
    {
        Set(r.instance, mf_WallRunSpeedBlend, 0.0f);
    }
}

// A run action gives way to the hold of its direction, played at once.
void PlayHold(const WallrunRun& r)
{
    const std::int32_t running = Get(r.instance, mi_WallRunAction);
    // Run 216 becomes hold 214 and run 217 becomes hold 215. Anything else, such as a hold already
    // playing, is kept.
    const std::int32_t held = running == 216 ? 214 : running == 217 ? 215 : running;
    Set(r.instance, mi_WallRunAction, held);
    fn_SetAction(r.actor, held);
}

// Ends the frame as well, so UpdateRun does not run after it.
int StopRun(const WallrunRun& r)
{
    PlayHold(r);
    return StopTrack();
}

int JumpOffAtGap(const WallrunRun& r, float side)
{
    AI_Dyn_SetFlags(r.player, kWallrunFallingFlag, 0);
    const MATH_Vector down{0.0f, 0.0f, -1.0f};
    const MATH_Vector zero{};
    AI_Dyn_SetAuxVector2(r.player, &down);
    AI_Dyn_SetDrive(r.player, &zero);
    // The world direction of the run, taken from the snapshot and pointing towards the gap.
    Set(r.instance, mv_TurnStart, COL_Mul(r.axisX, side));
    Set(r.instance, mi_MoveEntryMark3, -2);
    Set(r.instance, mi_Movement, 1);
    Set(r.instance, mi_MoveEntryClear2, 0);
    fn_SetActionWithParams(r.actor, 3, side > 0.0f ? 221 : 222, 80, 10);
    // Comes after the action and the movement variables are set; kNoAction is passed because 221
    // or 222 has just been chosen.
    fn_EnterMovement(r.actor, kNoAction);
    return StopTrack();
}

// The corner where the wall turns: the turn actions for a wide one, a stop for a steep or sharp one. True
// when the frame ends (through *result).
bool Corner(const WallrunRun& r, std::int32_t hit, std::int32_t joining, float side, float left, int* result)
{
    AI_Message corner{};
    fn_GetCornerInfo(r.actor, &corner, kWallrunSlot, hit, joining);
    // Equal signs mean that the corner turns to the side he is running to; the same value picks
    // between the two turn actions of a direction.
    const bool toward = corner.f1 * side > 0.0f;
    // A corner of this kind waits until less than 0.5 of the edge is left. The other kind is
    // handled as soon as CheckWall gets here, at less than 1.0.
    if (!(left < 0.5f) && toward)
    {
        return false;
    }
    if (corner.i1 == kCornerWide)
    {
        const std::int32_t turn = side > 0.0f ? (toward ? 207 : 208) : (toward ? 209 : 210);
        Set(r.instance, mi_WallRunAction, turn);
        fn_SetAction(r.actor, turn);
        AI_Ani_ResetLayers(r.player);
        // Blends the turn by the corner's angle: 0.785 gives 0, 1.178 gives 0.5 and 1.571 gives 1.
        // The layers are reset first so that no weight from an earlier turn remains.
        AI_Ani_SetLayerWeight(r.player, 1, (corner.f2 - kWallrunWideTurn) / kWallrunWideTurn);
        *result = StopTrack();
        return true;
    }
    if (corner.i1 == kCornerSteepOrSharp)
    {
        *result = StopRun(r);
        return true;
    }
    // Other kinds of corner need no action of their own, and the run goes on.
    return false;
}

// Keeps the player on the wall and watches it for its end, a gap and a corner. True when the frame ends
// (through *result).
bool CheckWall(const WallrunRun& r, int* result)
{
    const float side = WallSide(r.items);
    if (side == 0.0f)
    {
        return false;
    }
    // Replaces whatever TryTurnAround left in the slot; the wider radius of 1.2 lets the end of
    // the edge and the joining edge be seen before he reaches them.
    AI_Col_QuerySphereLocal(r.player, kWallrunSlot, {}, 1.2f);
    const std::int32_t hit = AI_Col_FindNearestQueryHit(kWallrunSlot, r.position, kWallrunEdgeKind, kWallEdges);
    SNDG_SetObjectSoundFlags(r.player,
                             hit < 0 ? 0u : static_cast<std::uint32_t>(AI_Col_GetQueryHitExtra(kWallrunSlot, hit)));
    if (hit < 0)
    {
        return false;
    }
    // Points the edge along the run, which makes point 1 the end ahead of him. The measure of what
    // is left depends on this.
    AI_Col_OrientQueryHit(kWallrunSlot, hit, COL_Mul(r.axisX, side));
    const std::int32_t joining = AI_Col_FindConnectedQueryHit(kWallrunSlot, hit, kWallrunEdgeKind, kJoiningEdges, 0);
    MATH_Vector e0{};
    MATH_Vector e1{};
    MATH_Vector c{};
    AI_Col_GetQueryHitPoint(kWallrunSlot, hit, 0, &e0);
    AI_Col_GetQueryHitPoint(kWallrunSlot, hit, 1, &e1);
    AI_Vec_ClosestPointOnSegment(&r.position, &e0, &e1, &c);
    // Length of edge still ahead. If the closest point lies 2.0 along an edge of 2.6, this is 0.6,
    // which stops him at an open end but does not yet start a corner that needs less than 0.5.
    const float left = COL_Length(COL_Sub(e1, c));

    std::int32_t indices[kMostCrossings] = {};
    MATH_Vector points[kMostCrossings] = {};
    const std::int32_t crossings =
        AI_Col_RunQueryLocal(kWallrunSlot, {}, 0.4f, kWallrunEdgeKind, kWallEdges, {indices, kMostCrossings},
                             {points, kMostCrossings}, kMostCrossings);
    // Only exactly two crossings give a line to place him on; with any other number his position
    // and facing are left alone this frame.
    if (crossings == 2)
    {
        MATH_Vector a = points[0];
        MATH_Vector b = points[1];
        // Puts b on the side axisX points to, so the facing worked out below does not depend on
        // the order in which the query returned the points.
        if (COL_Dot(COL_Sub(b, r.position), r.axisX) < 0.0f)
        {
            std::swap(a, b);
        }
        if (!(r.items & kNoPlacement))
        {
            const MATH_Vector m = COL_Mul(COL_Add(a, b), 0.5f);
            const MATH_Vector flatM{m.x, m.y, r.position.z};
            MATH_Vector placed{};
            // Closes the horizontal distance step by step: a frame of 1/60 covers a sixth of it,
            // and frames of 0.1 or longer cover it all. The clamp prevents overshooting.
            AI_Vec_Lerp(&r.position, &flatM, std::clamp(AI_Time_GetFrameTime() * 10.0f, 0.0f, 1.0f), &placed);
            // The height follows the wall at once and is not eased.
            placed.z = m.z;
            AI_Obj_SetPosition(r.player, placed);
        }
        if (!(r.items & kNoTurn))
        {
            MATH_Vector facing{};
            fn_vGetSideDirXY(r.actor, &facing, &a, &b);
            AI_Obj_SetSightAndUp(r.player, facing, kWallrunUp);
        }
    }

    // Nothing joins the end, so the wall stops here. He is halted once less than 0.7 is left,
    // before he can run past it.
    if (joining == -1)
    {
        if (left < 0.7f)
        {
            *result = StopRun(r);
            return true;
        }
        return false;
    }
    const std::int32_t joiningInfo = AI_Col_GetQueryHitInfo(kWallrunSlot, joining);
    if ((joiningInfo & kStopEdges) && left < 1.0f)
    {
        *result = StopRun(r);
        return true;
    }
    if (!(joiningInfo & kWallEdges))
    {
        if (!(left < 1.0f))
        {
            return false;
        }
        // Looks along the run for 0.8, from slightly ahead of him and 0.5 up. If nothing is hit he
        // leaps off the end; if something blocks the way he changes to the hold.
        const MATH_Vector start = COL_Add(COL_Add(r.position, COL_Mul(r.sight, 0.2f)), {0.0f, 0.0f, 0.5f});
        if (!FilteredRay(r.player, start, COL_Mul(r.axisX, side * 0.8f)))
        {
            *result = JumpOffAtGap(r, side);
            return true;
        }
        // Does not end the frame: the corner check below can still act, and otherwise UpdateRun
        // plays the hold that was stored here.
        PlayHold(r);
    }
    if (!(left < 1.0f) || (r.items & kNoAttackOrCorner))
    {
        return false;
    }
    return Corner(r, hit, joining, side, left, result);
}

int UpdateRun(const WallrunRun& r)
{
    const std::int32_t action = Get(r.instance, mi_WallRunAction);
    fn_SetAction(r.actor, action);
    if (action == 216 || action == 217)
    {
        // Maps the live part of the stick, 0.25 to 1, onto 0 to 1; an amount of 0.625 gives 0.5.
        const float f = std::clamp((Get(r.instance, mf_StickAmountCopy) - 0.25f) / 0.75f, 0.0f, 1.0f);
        // The blend drifts towards the stick's amount, about a thirtieth of the difference in a
        // frame of 1/60, so the run gathers speed from the 0 set by ChooseDirection.
        const float blend = AI_Math_Lerp(Get(r.instance, mf_WallRunSpeedBlend), f, 2.0f * AI_Time_GetFrameTime());
        Set(r.instance, mf_WallRunSpeedBlend, blend);
        float frequency = 0.0f;
        fn_fGetCoefNormWithBoundary(r.actor, &frequency, blend, 5.0f, 20.0f);
        fn_SetAnimFrequency(r.actor, 0, frequency);
    }
    return kGoOn;
}
} // namespace

int bhv_WallRun()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance)
    {
        return kGoOn;
    }
    WallrunRun r{actor, instance, player, {}, {}, {}, AI_Act_GetItemFlags(player)};
    AI_Obj_GetPosition(player, &r.position);
    AI_Obj_GetSight(player, &r.sight);
    AI_Obj_GetWorldAxisX(player, &r.axisX);

    Set(instance, mi_CommAction, 4);
    Set(instance, mi_CommActionParam, 4);
    Set(instance, mi_CommPosition, 9);
    Set(instance, mi_CommPositionParam, 0);
    fn_ProbeFootMaterial(actor, COL_Add(COL_Add(r.position, {0.0f, 0.0f, 0.5f}), COL_Mul(r.sight, 0.25f)), 0);
    // Runs before any early return below, so the latch stays current even during actions that
    // cannot be interrupted.
    WallrunLatchStick(r);

    const std::int32_t action = Get(instance, mi_CurrentAction);
    const bool ended = AI_Act_IsActionEnded(player) != 0;
    // Turns and direction changes may be left at any time, even when flagged as uninterruptible.
    // The order of the tests inside is the priority: hot spot, jump, turn-around, attack, then
    // direction.
    if (ended || !(r.items & kUninterruptible) || TurnOrDirectionChange(action))
    {
        if (TryHotSpot(r))
        {
            return StopTrack();
        }
        if (WallrunJustPressed(r, 0))
        {
            fn_SetFootPlacementMode(actor, 0, 10.0f, 0.0f);
            // Uses the stick as it is now, because the latched angle may lag behind by up to 10
            // degrees.
            if (std::fabs(Get(instance, mf_StickAngle)) > kJumpBackAngle)
            {
                WallrunJumpBack(r);
            }
            else
            {
                JumpUp(r);
            }
            return StopTrack();
        }
        if (TryTurnAround(r))
        {
            return StopTrack();
        }
        if (!(r.items & kNoAttackOrCorner) && WallrunJustPressed(r, 2))
        {
            WallrunAttack(r);
            return StopTrack();
        }
        // A turn or direction change has to play to its end before a new direction is chosen;
        // otherwise 212 would give way to 217 on the very next frame.
        if (!TurnOrDirectionChange(action) || ended)
        {
            ChooseDirection(r);
        }
    }
    else if (HoldsOn(action))
    {
        // An uninterruptible 219 or 220 is left to play by itself, without the wall check or a new
        // action. Other uninterruptible actions carry on to CheckWall.
        return StopTrack();
    }
    int result = kGoOn;
    if (CheckWall(r, &result))
    {
        return result;
    }
    return UpdateRun(r);
}

// Runs in two stages, each waiting for the current action to end: 223 is followed by 224 or 225,
// and when that is over he is put back into the hold and the wall-run track resumes.
int bhv_WallRunTouchDown()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance)
    {
        return kGoOn;
    }
    Set(instance, mi_CommAction, 2);
    if (!AI_Act_IsActionEnded(player))
    {
        return kGoOn;
    }
    if (AI_Act_GetAction(player) == 223)
    {
        // kWallrunAnimEvent700 was cleared when the jump began, so 225 is played only if it has
        // been set since then.
        fn_SetAction(actor, Get(instance, kWallrunAnimEvent700) ? 225 : 224);
        return kGoOn;
    }
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(player, &position);
    AI_Obj_GetSight(player, &sight);
    // Undoes the mode 0 that bhv_WallRun set when the jump button was pressed.
    fn_SetFootPlacementMode(actor, 1, -1.0f, 0.0f);
    // The same flag as in JumpUp, with the two arguments swapped.
    AI_Dyn_SetFlags(player, kWallrunFallingFlag, 0);
    fn_SetAction(actor, 214);
    fn_PlayFigureIdle(actor, 4, 0, 3.0f);
    fn_ProbeFootMaterial(actor, COL_Add(COL_Add(position, {0.0f, 0.0f, 0.5f}), COL_Mul(sight, 0.2f)), 1);
    fn_LandingParticles(actor, position, 1.5f);
    fn_SwitchCurrentTrack(actor, WallrunKeys().Function(kWallrunWallRun));
    return kGoOn;
}

} // namespace scripts::Talvan
