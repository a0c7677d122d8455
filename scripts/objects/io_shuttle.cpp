/*
 * Sets a shuttle up, starts and stops it by message, and saves and restores whether it has
 * finished. The functions share no state but the instance's variables: bhv_Init derives the rates
 * and notes the start position, bhv_Start restores the record and installs the message loop, and
 * fn_Begin or fn_Mem_Load puts bhv_Motion on track 2, which then moves the shuttle frame by frame.
 * bhv_Init has to run before bhv_Start, because a restored run goes back to the start position
 * noted there and because bhv_Init marks the shuttle finished.
 */
#include "scripts/objects/io_shuttle.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/io_shuttle_vars.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace scripts::IO_Shuttle
{
namespace
{
// The one bit of the saved value that carries meaning: fn_Mem_Save writes either it or 0, and
// fn_Mem_Load tests nothing else.
constexpr std::int32_t kFinishedBit = 0x40000000;
constexpr std::uint32_t kNeedsExtended = 0x1000;
constexpr std::uint32_t kNeedsTurning = 0x200;
constexpr std::uint32_t kNeedsSliding = 0x100;
constexpr std::int32_t kStopRow = 29;
// Degrees to radians: a maximum turning speed of 90 becomes about 1.571 in bhv_Init.
constexpr float kDegrees = 3.141593f / 180.0f;
constexpr const char* kNoOwnerText = "IO_Shuttle: no owner key";

// One cache serves bhv_Start, fn_Begin and fn_Mem_Load. It is refreshed on every call, so take the
// function from a new call and do not hold on to an earlier result.
KeyCache<1>& Motion()
{
    static KeyCache keys({KeySpec{type::Function, kMotionKey}});
    keys.Refresh();
    return keys;
}

// A message matches the value K when its id is K's low half and, where K's high half is set, its +40 is
// that half.
bool Matches(const AI_Message& message, std::int32_t k)
{
    // The cast to unsigned keeps the shift from spreading a sign bit into the code. For K =
    // 0x00070001 the id must be 1 and i1 must be 7; for K = 5 the id must be 5 and i1 may be
    // anything.
    const auto word = static_cast<std::uint32_t>(k);
    const auto code = static_cast<std::int32_t>(word >> 16);
    return message.id == static_cast<std::int32_t>(word & 0xFFFFu) && (code == 0 || message.i1 == code);
}

// Back at the start of a run: at rest there, the leg's progress and requests cleared.
void Restart(OBJ_GameObject* object, AI_Instance* self)
{
    // The start is read from where the object stands now, so a caller that wants another start has
    // to move the object first, as fn_Mem_Load does. Speeds and the pause are not touched here;
    // bhv_Init and fn_Mem_Load clear those themselves.
    const MATH_Vector at = PositionOf(RefOf(object));
    Set(self, mv_StartPosition, at);
    Set(self, mv_Position, at);
    Set(self, mf_StartTime, AI_Time_GetCurrent());
    Set(self, mi_Phase, kPhaseStarting);
    Set(self, mf_Progress, 0.0f);
    Set(self, mi_StopRequested, 0);
    Set(self, mi_Returning, 0);
}
} // namespace

// An event of 0 stands for no sound, so the motion code can pass its sound variables without
// testing them first.
void Play(OBJ_GameObject* shuttle, const AI_Instance* self, std::uint32_t event)
{
    if (event == 0)
    {
        return;
    }
    const std::int32_t code = Get(self, mi_SoundRow);
    AI_Snd_MusicRequest(shuttle, code == 1 ? 17 : code == 2 ? 1 : 21, event);
}

void StopSounds(OBJ_GameObject* shuttle)
{
    AI_Snd_MusicRequest(shuttle, kStopRow, 0);
}

// A ramp from rest to 6 in 2 seconds gives 3 per second. Without a positive time the rate is
// infinite with the sign of the speed, so the change happens within one frame; a speed of 0 gives
// 0, where a plain division by zero would give NaN.
float Rate(float speed, float seconds)
{
    if (seconds > 0.0f)
    {
        return speed / seconds;
    }
    return speed == 0.0f ? 0.0f : std::copysign(std::numeric_limits<float>::infinity(), speed);
}

// The usual t * t * a / 2 + t * v, with a negative rate for braking: 2 seconds at -3 from speed 6
// give -6 + 12 = 6. Without a positive time the answer is 0 straight away, since the rate may then
// be infinite and zero times infinity is NaN.
float BrakeDistance(float seconds, float rate, float speed)
{
    return seconds > 0.0f ? seconds * seconds * rate / 2.0f + seconds * speed : 0.0f;
}

int bhv_Init()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef shuttle = RefOf(object);
    AI_Inst_SetStateByte(object, 64);
    AI_Msg_EnableReceive(object);
    AI_Msg_Clear(object);
    objects::CheckOwnerKey(Get(self, mk_owner), "IO_Shuttle: the owner key is not the object's own key");
    if (!AI_Obj_TestExtendedFlags(object, kNeedsExtended))
    {
        Diag_Hook("IO_Shuttle: no extended flag 0x1000");
    }
    if (Get(self, mi_Mode) == kTurning && !AI_Obj_TestExtendedFlags(object, kNeedsTurning))
    {
        Diag_Hook("IO_Shuttle: a turning shuttle without extended flag 0x200");
    }
    if (Get(self, mi_Mode) == kSliding && !AI_Obj_TestExtendedFlags(object, kNeedsSliding))
    {
        Diag_Hook("IO_Shuttle: a sliding shuttle without extended flag 0x100");
    }
    fn_SetAxis(shuttle);
    // This must come before the rates are derived, because mf_Accel, mf_Decel, mf_BrakeDistance
    // and the angular rates are among the cleared values.
    for (const auto& cleared : {mf_PauseLeft, mf_AngularSpeed, mf_AngularAccel, mf_AngularDecel, mf_Speed, mf_PrevSpeed,
                                mf_Accel, mf_Decel, mf_BrakeDistance})
    {
        Set(self, cleared, 0.0f);
    }
    Restart(object, self);
    // At rest counts as finished, which is what lets bhv_Messages accept the start message.
    Set(self, mi_Finished, 1);
    // A negative time counts as none from here on.
    Set(self, mf_AccelTime, std::max(Get(self, mf_AccelTime), 0.0f));
    Set(self, mf_DecelTime, std::max(Get(self, mf_DecelTime), 0.0f));
    const float maxSpeed = Get(self, mf_MaxSpeed);
    Set(self, mf_Accel, Rate(maxSpeed, Get(self, mf_AccelTime)));
    // Braking rates are kept negative, so the motion adds them like any other rate. A maximum of 6
    // and 2 seconds give -3 here and a braking distance of 6 on the next line.
    Set(self, mf_Decel, -Rate(maxSpeed, Get(self, mf_DecelTime)));
    Set(self, mf_BrakeDistance, BrakeDistance(Get(self, mf_DecelTime), Get(self, mf_Decel), maxSpeed));
    // The variable is overwritten with radians, so this conversion may be applied only once to a
    // value given in degrees.
    const float maxAngular = Get(self, mf_MaxAngularSpeed) * kDegrees;
    Set(self, mf_MaxAngularSpeed, maxAngular);
    // Without a time the angular rates stay at the 0 set above, not infinite like the sliding
    // ones; Turn reads a 0 as a jump to the maximum.
    if (Get(self, mf_AngularAccelTime) > 0.0f)
    {
        Set(self, mf_AngularAccel, maxAngular / Get(self, mf_AngularAccelTime));
    }
    if (Get(self, mf_AngularDecelTime) > 0.0f)
    {
        Set(self, mf_AngularDecel, -(maxAngular / Get(self, mf_AngularDecelTime)));
    }
    // Comes last because it reads the angular rates and the maximum already in radians.
    fn_ComputeLegAngle(shuttle);
    return kGoOn;
}

int bhv_Start()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    const ObjRef shuttle = RefOf(AI_CurObject);
    // The restore goes first: it may put the motion on track 2 itself, and the test below then
    // keeps fn_Begin from starting the run a second time.
    fn_Mem_Load(shuttle);
    AI_Flow_SwitchTrack(0, keys.Function(0));
    if (Get(AI_CurInstance, mi_AutoStart) == 1 && AI_Flow_GetTrackFunction(2) != Motion().Function(0))
    {
        fn_Begin(shuttle);
        Diag_Hook("IO_Shuttle: starts by itself");
    }
    return kGoOn;
}

int bhv_Messages()
{
    const ObjRef shuttle = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    // A start or a stop leaves the later messages for the next frame.
    constexpr int kLaterMessagesWait = 0;
    ForEachMessageUntil(AI_CurObject,
                        [&](const AI_Message& message)
                        {
                            const bool turning = Get(self, mi_Mode) == kTurning;
                            const bool event = message.id == objects::kMsgEvent;
                            // Tells whether the axis code and the maximum speed point the same
                            // way. Code 2 with a maximum of 1.5 agrees, so the positive step
                            // reverses; code -2 with 1.5 does not, so the negative step does.
                            const bool sameSign =
                                AI_Math_SignInt(Get(self, mi_AxisCode)) ==
                                static_cast<std::int32_t>(AI_Math_SignFloat(Get(self, mf_MaxAngularSpeed)));
                            // Starting needs a finished shuttle and stopping a moving one, so one
                            // message value can serve for both. fn_Begin clears mi_Finished at
                            // once; without the return, a second such message in the same frame
                            // would count as a stop.
                            if (Get(self, mi_Finished) && Matches(message, Get(self, mi_StartMessage)))
                            {
                                fn_Begin(shuttle);
                                return kLaterMessagesWait;
                            }
                            if (!Get(self, mi_Finished) && Matches(message, Get(self, mi_StopMessage)))
                            {
                                Set(self, mi_StopRequested, 1);
                                if (!Get(self, mi_HasEnd))
                                {
                                    Set(self, mf_StartTime, AI_Time_GetCurrent() - Get(self, mf_AngularDecelTime));
                                }
                                return kLaterMessagesWait;
                            }
                            if (event && turning &&
                                ((message.i1 == objects::kEventStepPositive && sameSign) ||
                                 (message.i1 == objects::kEventStepNegative && !sameSign)))
                            {
                                // Only noted here; TakeReverseRequest turns the axis round when
                                // the leg ends. Two steps within one leg still give one reversal.
                                Set(self, mi_ReverseRequest, 1);
                            }
                            else if (message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint)
                            {
                                fn_Mem_Save(shuttle);
                            }
                            return kGoOn;
                        });
    return kGoOn;
}

int bhv_Save()
{
    fn_Mem_Save(RefOf(AI_CurObject));
    return kGoOn;
}

void fn_Begin(ObjRef shuttle)
{
    Procedure frame(shuttle, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Restart takes the present position as the start, so a shuttle that finished elsewhere sets
    // off from there.
    Restart(frame.object(), self);
    Set(self, mi_Finished, 0);
    AI_Flow_SwitchTrack(2, Motion().Function(0));
}

void fn_Mem_Save(ObjRef shuttle)
{
    Procedure frame(shuttle, kModel);
    const AI_Instance* self = frame.instance();
    // Without an owner key there is nothing to file the record under, so nothing is saved, and
    // fn_Mem_Load leaves the state alone in the same way.
    if (!self || Get(self, mk_owner) == objects::kNone)
    {
        return;
    }
    objects::SavedState state;
    // Set even when the value is 0, so that loading can tell a shuttle saved on its way from a
    // record that holds no value.
    state.hasValue = true;
    state.value = Get(self, mi_Finished) ? kFinishedBit : 0;
    objects::SaveRecord(Get(self, mk_owner), kNoOwnerText, state);
}

void fn_Mem_Load(ObjRef shuttle)
{
    Procedure frame(shuttle, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mk_owner) == objects::kNone)
    {
        return;
    }
    objects::SavedState state;
    if (objects::LoadRecord(Get(self, mk_owner), kNoOwnerText, &state) != objects::LoadResult::Restored ||
        !state.hasValue)
    {
        return;
    }
    // Only the flag comes back for a finished shuttle; its position is not in the record and it is
    // not moved.
    if (state.value & kFinishedBit)
    {
        Set(self, mi_Finished, 1);
        return;
    }
    // Saved on its way: the run starts again from its start.
    Set(self, mi_Finished, 0);
    // The object is moved before Restart, which would otherwise take its present place as the new
    // start.
    const MATH_Vector start = Get(self, mv_StartPosition);
    AI_Obj_SetPosition(frame.object(), start);
    Restart(frame.object(), self);
    for (const auto& cleared : {mf_PauseLeft, mf_AngularSpeed, mf_Speed, mf_PrevSpeed})
    {
        Set(self, cleared, 0.0f);
    }
    AI_Flow_SwitchTrack(2, Motion().Function(0));
}

void fn_SetAxis(ObjRef shuttle)
{
    Procedure frame(shuttle, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t code = Get(self, mi_AxisCode);
    const float sign = code < 0 ? -1.0f : 1.0f;
    // The code is widened to 64 bits before the sign change, because the smallest 32-bit value has
    // no positive counterpart. Code -3 selects case 3 with sign -1 and gives the axis (0, 0, -1).
    switch (code < 0 ? -static_cast<std::int64_t>(code) : code)
    {
    case 1:
        Set(self, mv_Axis, MATH_Vector{sign, 0.0f, 0.0f});
        break;
    case 2:
        Set(self, mv_Axis, MATH_Vector{0.0f, sign, 0.0f});
        break;
    case 3:
        Set(self, mv_Axis, MATH_Vector{0.0f, 0.0f, sign});
        break;
    default:
        break;
    }
}

void fn_ComputeLegAngle(ObjRef shuttle)
{
    Procedure frame(shuttle, kModel);
    AI_Instance* self = frame.instance();
    // A sliding shuttle keeps its mf_LegAngle as it is; bhv_Motion compares that angle only when
    // turning.
    if (Get(self, mi_Mode) != kTurning)
    {
        return;
    }
    const float a = Get(self, mf_AngularAccelTime);
    const float b = Get(self, mf_AngularDecelTime);
    const float c = Get(self, mf_MaxAngularSpeed);
    const float t = Get(self, mf_LegDuration);
    Set(self, mf_LegAngle,
        (t - (a + b)) * c + a * a * Get(self, mf_AngularAccel) + a * a * Get(self, mf_AngularDecel) + b * c);
}

} // namespace scripts::IO_Shuttle
