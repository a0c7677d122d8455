/*
 * Drives a platform that levels and wobbles under an actor, turns by quarters and tilts on
 * command. Track 0 reads messages, and track 2 carries the motion, one function at a time. An
 * actor's arrival starts levelling, which hands over to the wobble; the smooth turn ends in the
 * wobble too, while the tilt stops its track when it reaches its angle. The functions share the
 * quarter, the reverse flag and the sway sign, which the message function sets before the motion
 * reads them.
 */
#include "scripts/objects/io_swayplatform.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <numbers>

namespace scripts::IO_SwayPlatform
{
namespace
{
constexpr auto mf_WobblePeriod = VarOf<float>(kVars, "mf_WobblePeriod");
constexpr auto mv_TurnTarget = VarOf<MATH_Vector>(kVars, "mv_TurnTarget");
constexpr auto mf_WobbleStart = VarOf<float>(kVars, "mf_WobbleStart");
constexpr auto mi_Quarter = VarOf<std::int32_t>(kVars, "mi_Quarter");
constexpr auto mf_ActorOffset = VarOf<float>(kVars, "mf_ActorOffset");
constexpr auto mb_Reverse = VarOf<std::int32_t>(kVars, "mb_Reverse");
constexpr auto mi_SwayState = VarOf<std::int32_t>(kVars, "mi_SwayState");
constexpr auto mi_SwaySign = VarOf<std::int32_t>(kVars, "mi_SwaySign");
constexpr auto maf_TiltAngles = RunOf<float>(kVars, "maf_TiltAngles");
constexpr auto mf_WobbleTarget = VarOf<float>(kVars, "mf_WobbleTarget");
constexpr auto mv_FlatSight = VarOf<MATH_Vector>(kVars, "mv_FlatSight");

constexpr std::int32_t kActorOn = 208;
constexpr std::int32_t kTurnBack = 209;
constexpr std::int32_t kQuarterTurn = 210;
constexpr std::int32_t kHalfTurn = 211;
constexpr std::int32_t kTiltCommand = 212;
constexpr int kEndRun = 0;
// Radians in one degree: the tilt angles are configured in degrees, while the measured angles are
// compared in radians.
constexpr float kDegree = 0.017453f;
// The smallest step in radians. Without it a level platform would get a step of 0 and never start
// to tilt.
constexpr float kMinStep = 0.003f;
constexpr float kPi = std::numbers::pi_v<float>;

enum SwayState : std::int32_t
{
    kIdle,
    kLevelling,
    kWobbling,
    kTurning,
    kTilting,
};

const MATH_Vector kWorldUp{0, 0, 1};

MATH_Vector AxisZ(OBJ_GameObject* platform)
{
    MATH_Vector z{};
    AI_Obj_GetWorldAxisZ(platform, &z);
    return z;
}

MATH_Vector Sight(OBJ_GameObject* platform)
{
    MATH_Vector sight{};
    AI_Obj_GetSight(platform, &sight);
    return sight;
}

// The angle between the platform's up and the world's up. It has no sign, so callers take the side
// of the lean from the reverse flag, the sway sign or the sight.
float TiltAngle(OBJ_GameObject* platform)
{
    const MATH_Vector z = AxisZ(platform);
    return AI_Vec_Angle(&z, &kWorldUp);
}

float Step(OBJ_GameObject* platform)
{
    // The step grows with the present tilt: at 0.5 radians and a frame of 0.02 seconds it is 0.5 *
    // 0.02 * 2.5 = 0.025, and near level it is held at 0.003.
    return std::max(TiltAngle(platform) * AI_Time_GetFrameTime() * 2.5f, kMinStep);
}

// The world up turned about the platform's X axis by the angle, as its new up.
void Lean(OBJ_GameObject* platform, float angle)
{
    MATH_Vector axis{};
    AI_Obj_GetWorldAxisX(platform, &axis);
    MATH_Vector up{};
    // Starting from the world's up, not the present one, makes the angle absolute, so repeated
    // calls do not add up.
    AI_Vec_RotateAroundAxis(&kWorldUp, &axis, angle, &up);
    AI_Obj_SetUp(platform, up);
}

// The quarter kept to 0 to 3 whatever the data holds.
std::int32_t Quarter(std::int32_t q)
{
    // The remainder of a negative number is negative, so 4 is added and the remainder taken again:
    // -1 gives 3, and 5 gives 5 % 4 = 1.
    return AI_Math_ModInt(AI_Math_ModInt(q, 4) + 4, 4);
}

// Turns the sight about the platform's own up, so a tilted platform keeps its tilt relative to
// that axis.
void TurnAboutUp(OBJ_GameObject* platform, float angle)
{
    MATH_Vector axis = AxisZ(platform);
    const MATH_Vector sight = Sight(platform);
    MATH_Vector turned{};
    AI_Vec_RotateAroundAxis(&sight, &axis, angle, &turned);
    AI_Obj_SetSight(platform, turned);
}

void SetState(AI_Instance* self, std::int32_t state)
{
    Set(self, mi_SwayState, state);
}
} // namespace

int bhv_Init()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(AI_CurObject);
    AI_Inst_SetStateByte(AI_CurObject, 210);
    // Exchanges the last two angles, so that quarter 2 uses the fourth configured angle and
    // quarter 3 the third: 5, 10, 15, 20 becomes 5, 10, 20, 15. A second run on the same data
    // would swap them back.
    const float second = GetAt(self, maf_TiltAngles, 2);
    SetAt(self, maf_TiltAngles, 2, GetAt(self, maf_TiltAngles, 3));
    SetAt(self, maf_TiltAngles, 3, second);
    SetState(self, kIdle);
    Diag_Hook("IO_SwayPlatform: set up");
    // Comes last, so no message is handled before the angles and the state are in place.
    AI_Flow_SwitchTrack(0, keys.Function(0));
    return kGoOn;
}

int bhv_Messages()
{
    static KeyCache keys(
        {KeySpec{type::Function, kLevelKey}, KeySpec{type::Function, kTurnKey}, KeySpec{type::Function, kTiltKey}});
    keys.Refresh();
    OBJ_GameObject* platform = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    ForEachMessageUntil(platform,
                        [&](const AI_Message& message)
                        {
                            switch (message.id)
                            {
                            case kActorOn:
                            {
                                // Direction is reset for each arrival, as an earlier actor may
                                // have left the reverse values behind.
                                Set(self, mb_Reverse, 0);
                                Set(self, mi_SwaySign, 1);
                                SetState(self, kLevelling);
                                MATH_Vector actorSight{};
                                AI_Obj_GetSight(ObjectOf(message.sender), &actorSight);
                                const MATH_Vector sight = Sight(platform);
                                // A negative dot product means the two sights are more than 90
                                // degrees apart: the actor faces against the platform, so the lean
                                // goes the other way. At exactly 90 degrees it counts as forward.
                                if (actorSight.x * sight.x + actorSight.y * sight.y + actorSight.z * sight.z < 0.0f)
                                {
                                    Set(self, mb_Reverse, 1);
                                    Set(self, mi_SwaySign, -1);
                                }
                                float offset = 0.0f;
                                fn_GetActorOffset(RefOf(platform), &offset, message.sender);
                                Set(self, mf_ActorOffset, offset);
                                AI_Flow_SwitchTrack(2, keys.Function(0));
                                // Unlike the turns and the tilt, an arrival lets the later
                                // messages of this run be read, so one of those can still replace
                                // the levelling on track 2.
                                return kGoOn;
                            }
                            case kTurnBack:
                            {
                                // Adding 3 is one quarter back in steps of four: 0 becomes 3, and
                                // 2 becomes 1.
                                Set(self, mi_Quarter, Quarter(WrappingSum(Get(self, mi_Quarter), 3)));
                                MATH_Vector flat = Sight(platform);
                                // The height is dropped so that the target lies in the horizontal
                                // plane, as bhv_Turn flattens the sight in the same way before
                                // comparing.
                                AI_Vec_NormalizeXY(&flat);
                                Set(self, mv_FlatSight, flat);
                                MATH_Vector up = kWorldUp;
                                MATH_Vector target{};
                                // The minus sign makes this turn run against the quarter turn of
                                // message 210, matching the quarter counted back above.
                                AI_Vec_RotateAroundAxis(&flat, &up, -kPi / 2.0f, &target);
                                Set(self, mv_TurnTarget, target);
                                SetState(self, kTurning);
                                AI_Flow_SwitchTrack(2, keys.Function(1));
                                return kEndRun;
                            }
                            case kQuarterTurn:
                            case kHalfTurn:
                            {
                                const bool half = message.id == kHalfTurn;
                                Set(self, mi_Quarter, Quarter(WrappingSum(Get(self, mi_Quarter), half ? 2 : 1)));
                                // The whole turn is made here at once, so no function is put on
                                // track 2 for it.
                                TurnAboutUp(platform, half ? kPi : kPi / 2.0f);
                                SetState(self, kTurning);
                                return kEndRun;
                            }
                            case kTiltCommand:
                                SetState(self, kTilting);
                                AI_Flow_SwitchTrack(2, keys.Function(2));
                                return kEndRun;
                            default:
                                return kGoOn;
                            }
                        });
    return kGoOn;
}

int bhv_Tilt()
{
    OBJ_GameObject* platform = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const bool reverse = Get(self, mb_Reverse) != 0;
    // With the actor facing the other way, the angle of the opposite quarter is used: quarter 1
    // reads entry 3.
    const std::int32_t q = Quarter(reverse ? WrappingSum(Get(self, mi_Quarter), 2) : Get(self, mi_Quarter));
    const float target = GetAt(self, maf_TiltAngles, q) * kDegree;
    const float step = Step(platform);
    // The test is made before moving, so the platform never passes its target. One that is already
    // beyond it is set straight to it, and a target of 0 is met on the first run.
    if (TiltAngle(platform) + step > target)
    {
        SetState(self, kIdle);
        // Sets the exact angle instead of adding a last partial step.
        Lean(platform, reverse ? -target : target);
        AI_Flow_StopCurrentTrack();
        return kGoOn;
    }
    AI_Obj_RotateLocalX(platform, reverse ? -step : step);
    return kGoOn;
}

int bhv_Level()
{
    static KeyCache keys({KeySpec{type::Function, kWobbleKey}});
    keys.Refresh();
    OBJ_GameObject* platform = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const float step = Step(platform);
    // When the next step would pass level, the up is set exactly to the world's and the wobble
    // takes over this track.
    if (TiltAngle(platform) - step < 0.0f)
    {
        SetState(self, kWobbling);
        AI_Obj_SetUp(platform, kWorldUp);
        // Starts the wobble from rest; bhv_Wobble picks the first random target itself.
        Set(self, mf_WobbleTarget, 0.0f);
        AI_Flow_SwitchCurrentTrack(keys.Function(0));
        return kGoOn;
    }
    // The tilt angle has no sign, so the height of the sight tells which way leads back to level.
    AI_Obj_RotateLocalX(platform, Sight(platform).z > 0.0f ? step : -step);
    return kGoOn;
}

int bhv_Turn()
{
    static KeyCache keys({KeySpec{type::Function, kWobbleKey}});
    keys.Refresh();
    OBJ_GameObject* platform = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    MATH_Vector flat = Sight(platform);
    AI_Vec_NormalizeXY(&flat);
    const MATH_Vector target = Get(self, mv_TurnTarget);
    MATH_Vector turned{};
    // Covers a tenth of the remaining angle in each run: of 90 degrees about 81 are left after the
    // first and 73 after the second. It would only creep up on the target, hence the box test
    // below.
    AI_Vec_Slerp(&flat, &target, 0.1f, &turned);
    const MATH_Vector up = AxisZ(platform);
    if (AI_Vec_IsInBox(&turned, &target, 0.05f))
    {
        Set(self, mf_WobbleTarget, 0.0f);
        // Closes the last small gap exactly, so that repeated quarter turns do not gather an
        // error.
        AI_Obj_SetSightAndUp(platform, target, up);
        AI_Flow_SwitchCurrentTrack(keys.Function(0));
        SetState(self, kWobbling);
        return kGoOn;
    }
    AI_Obj_SetUpAndSight(platform, turned, up);
    return kGoOn;
}

int bhv_Wobble()
{
    OBJ_GameObject* platform = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    // The offset is scaled to 0 to 1: 0 or less gives 0, and 10 or more gives 1.
    const float u = std::clamp(Get(self, mf_ActorOffset) / 10.0f, 0.0f, 1.0f);
    const float low = (1.0f - u) * 0.0610855f;
    // The range of random targets in radians shrinks as the offset grows. At u = 0 it is 0.061 to
    // 0.227 (3.5 to 13 degrees), at 0.5 it is 0.031 to 0.127, and at 1 it is 0 to 0.026.
    const float high = (1.0f - u) * 0.226889f + u * 0.0261795f;
    const float k = std::clamp(AI_Time_GetFrameTime() * 3.0f, 0.0f, 1.0f);
    // Eases towards the target: a frame of 0.02 seconds gives k = 0.06, so 6 percent of the gap
    // closes. The clamp on k keeps a frame longer than a third of a second from overshooting.
    const float g = (1.0f - k) * TiltAngle(platform) + k * Get(self, mf_WobbleTarget);
    const float angle = static_cast<float>(Get(self, mi_SwaySign)) * g;
    // A new target is drawn after this run's angle was worked out, so it takes effect from the
    // next run and holds for 0.2 to 0.6 seconds.
    if (AI_Time_IsElapsed(Get(self, mf_WobbleStart), Get(self, mf_WobblePeriod)))
    {
        Set(self, mf_WobbleStart, AI_Time_GetCurrent());
        Set(self, mf_WobblePeriod, AI_Rand_Float(0.2f, 0.6f));
        Set(self, mf_WobbleTarget, AI_Rand_Float(low, high));
    }
    // Nothing here ends the wobble; it goes on until a message puts another function on track 2.
    Lean(platform, angle);
    return kGoOn;
}

void fn_GetActorOffset(ObjRef platform, float* out, ObjRef actor)
{
    Procedure frame(platform, kModel);
    *out = 0.0f;
    if (!frame.instance())
    {
        return;
    }
    const MATH_Vector a = PositionOf(actor);
    const MATH_Vector p = PositionOf(platform);
    const MATH_Vector relative{a.x - p.x, a.y - p.y, a.z - p.z};
    MATH_Vector local{};
    // The difference in position is turned into the platform's axes as a direction, so the result
    // follows the platform's tilt and can be negative.
    AI_Obj_DirToLocal(frame.object(), &relative, &local);
    *out = local.z;
}

} // namespace scripts::IO_SwayPlatform
