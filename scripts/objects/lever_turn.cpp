// The lever in the player's hands: grabbing, the turning speed, the turn step with its limits, quarter
// stops, movement start and slaves, the turn permission and letting go.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/lever.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

#include <cmath>

namespace scripts::objects::lever
{
namespace
{
constexpr float kQuarterSpeed = 0.5f;
constexpr float kFreeSpeed = 0.75f;
constexpr std::int32_t kTurnFollowAngle = 3;
constexpr std::int32_t kTurnFollowRatio = 1;
const MATH_Vector kUp{0, 0, 1};

bool HasLimits(const Layout& l, const AI_Instance* self)
{
    // Limits of 0 and 0 count as no limits at all, so such a lever turns without being clamped.
    return Get(self, l.maxAngle) > 0.0f || Get(self, l.minAngle) < 0.0f;
}

// Picks the quarter stop a movement runs to, from the last stop reached.
float QuarterTarget(const Layout& l, AI_Instance* self, float sign)
{
    if (Get(self, l.lastStopAngle) == kStopUnknown)
    {
        Set(self, l.lastStopAngle, Get(self, l.angle));
    }
    const float last = Get(self, l.lastStopAngle);
    const float angle = Get(self, l.angle);
    // Between two stops the movement ends at the neighbour on the turning side. With the last stop
    // at 0 and the angle at 0.3, a positive turn runs on to one quarter turn and a negative one
    // back to 0.
    if (angle > last)
    {
        return sign < 0 ? last : last + kQuarterTurn;
    }
    if (angle < last)
    {
        return sign < 0 ? last - kQuarterTurn : last;
    }
    // Standing exactly on a stop, the target is the next one in the turning direction; a sign of 0
    // stays on the stop.
    return last + sign * kQuarterTurn;
}

// Applies the limits after the angle moved by the change: sounds and values on reaching one, the lock
// where asked, and the change really applied.
void ApplyLimits(const Layout& l, AI_Instance* self, ObjRef lever, float change)
{
    const float max = Get(self, l.maxAngle);
    const float min = Get(self, l.minAngle);
    const std::int32_t lock = Get(self, l.lockAtLimit);
    if (max >= 0.0f && Get(self, l.angle) >= max)
    {
        // The flag marks that the limit was already reached, so pushing on against it repeats
        // neither the sound nor the messages.
        if (!Has(l, self, kAtMax))
        {
            Play(l, l.reachMax);
            SendLimitMessages(l, lever, 0, 0);
        }
        Raise(l, self, kAtMax);
        // Takes the overshoot out of the change: from 1.4 a step of 0.2 gives 1.6, and with the
        // maximum at 1.5 the delta becomes 0.2 - 0.1 = 0.1.
        Set(self, l.delta, change - (Get(self, l.angle) - max));
        // lockAtLimit 1 locks at the maximum and 2 at the minimum. A locked lever gets no turn
        // speed and no turn permission until a switch-on message clears kLocked.
        if (lock == 1)
        {
            Raise(l, self, kAtMax | kLocked);
        }
    }
    else
    {
        if (Has(l, self, kAtMax))
        {
            Play(l, l.leaveMax);
        }
        Clear(l, self, kAtMax);
    }
    if (min <= 0.0f && Get(self, l.angle) <= min)
    {
        if (!Has(l, self, kAtMin))
        {
            Play(l, l.reachMin);
            SendLimitMessages(l, lever, 1, 0);
        }
        Raise(l, self, kAtMin);
        // The same correction for the other side: a step of -0.2 that ends at -1.6 with the
        // minimum at -1.5 becomes -0.2 + 0.1 = -0.1.
        Set(self, l.delta, change + (min - Get(self, l.angle)));
        if (lock == 2)
        {
            Raise(l, self, kAtMin | kLocked);
        }
    }
    else
    {
        if (Has(l, self, kAtMin))
        {
            Play(l, l.leaveMin);
        }
        Clear(l, self, kAtMin);
    }
    const float angle = Get(self, l.angle);
    // Clamped last, because both corrections above need the angle with its overshoot.
    Set(self, l.angle, angle > max ? max : angle < min ? min : angle);
}

// A movement starts: its sound, the model's step bookkeeping, and the watch that ends it.
void StartMovement(const Layout& l, ObjRef lever, float sign)
{
    KeyCache<3>& keys = l.functions();
    keys.Refresh();
    Play(l, sign > 0 ? l.startPositive : l.startNegative);
    l.movementStart(lever, sign > 0 ? kEventStepPositive : kEventStepNegative);
    // Track 2 now runs Watch, which notices when the steps cease.
    AI_Flow_SwitchTrack(2, keys.Function(kWatch));
}

// The turn to each slave; the message is left as the last slave got it (the GP report reuses it).
void TurnSlaves(const Layout& l, const AI_Instance* self, ObjRef lever, AI_Message* message)
{
    const std::int32_t count = Get(self, l.slaveCount);
    // A free lever sends its slaves the step itself, scaled by slaveFactor. It reads delta after
    // the limits have corrected it, so slaves do not follow an overshoot.
    const bool free = Get(self, l.freeRotation) != 0;
    const float max = Get(self, l.maxAngle);
    // A lever with limits sends its place in the range counted from the maximum: with limits -0.5
    // and 1.5, an angle of 1.0 gives (1.5 - 1.0) / 2.0 = 0.25. The maximum gives 0 and the minimum
    // 1.
    const float range = max - Get(self, l.minAngle);
    for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(l.slaves.count); ++i)
    {
        AI_Msg_Reset(message);
        message->sender = lever;
        message->id = kMsgFollow;
        message->i1 = free ? kTurnFollowAngle : kTurnFollowRatio;
        message->i2 = Get(self, l.ioId);
        // A lever without a range has no fraction to give: its slaves go to the start of theirs.
        message->f1 = free ? Get(self, l.slaveFactor) * Get(self, l.delta)
                           : (range != 0.0f ? (max - Get(self, l.angle)) / range : 0.0f);
        AI_Msg_Send(ObjectOf(GetAt(self, l.slaves, i)), message);
    }
}

// The angle of this step to every GP. The sender stays as the slave message left it: the lever when one
// was built, else empty, which the send fills with the object running then.
void ReportTurn(const Layout& l, const AI_Instance* self, AI_Message* message)
{
    const std::int32_t id = Get(self, l.ioId);
    if (id == kNone)
    {
        return;
    }
    // The message may still hold the last slave's ratio, so id, kind, IO id and value are all
    // written again.
    message->id = kMsgFollow;
    message->i1 = kTurnFollowAngle;
    message->i2 = id;
    message->f1 = Get(self, l.angle);
    IO_Manager::fn_SendToGPs(IO_Manager::Object(), *message);
}
} // namespace

void Orient(const Layout& l, OBJ_GameObject* lever, const AI_Instance* self)
{
    const MATH_Vector rest = Get(self, l.restSight);
    MATH_Vector axis = kUp;
    MATH_Vector sight{};
    // Starts from the rest direction and turns by the whole angle each time, so rounding errors do
    // not add up over many small steps.
    AI_Vec_RotateAroundAxis(&rest, &axis, -Get(self, l.angle), &sight);
    AI_Obj_SetSightAndUp(lever, sight, kUp);
}

void MarkLimits(const Layout& l, AI_Instance* self)
{
    if (!HasLimits(l, self))
    {
        return;
    }
    const float angle = Get(self, l.angle);
    // An exact comparison works here because ApplyLimits stores the limit itself when it clamps.
    // The flags are only raised, never cleared, and no sound or message goes out.
    if (Get(self, l.maxAngle) == angle)
    {
        Raise(l, self, kAtMax);
    }
    if (angle == Get(self, l.minAngle))
    {
        Raise(l, self, kAtMin);
    }
}

float NormalAngle(const Layout& l, const AI_Instance* self, float angle, std::int32_t* quarter)
{
    // The remainder first: stepping a huge angle by whole turns would never end.
    float a = std::fmod(angle, kFullTurn);
    // The remainder keeps the sign of the angle, so -0.5 is moved up to a full turn less 0.5.
    while (a < 0.0f)
    {
        a += kFullTurn;
    }
    while (a > kFullTurn)
    {
        a -= kFullTurn;
    }
    *quarter = 0;
    if (Get(self, l.quarterMode) != 1)
    {
        return a;
    }
    // Larger than any distance that can occur, so the first stop is taken as a start. For 1.7 the
    // distances are about 1.7, 0.13, 1.44 and 3.01, which picks quarter 1; on a tie the lower
    // quarter stays.
    float nearest = 15.70796f;
    for (std::int32_t k = 0; k < 4; ++k)
    {
        const float off = std::fabs(static_cast<float>(k) * kQuarterTurn - a);
        if (off < nearest)
        {
            nearest = off;
            *quarter = k;
        }
    }
    return static_cast<float>(*quarter) * kQuarterTurn;
}

void Activate(const Layout& l, ObjRef lever, std::int32_t* out)
{
    KeyCache<3>& keys = l.functions();
    keys.Refresh();
    Procedure frame(lever, *l.model);
    AI_Instance* self = frame.instance();
    *out = 0;
    // A lever already held refuses a second grab: out stays 0 and the running activation timer is
    // left alone.
    if (!self || Has(l, self, kHeld))
    {
        return;
    }
    // Lets the first step of this hold count as the start of a new movement.
    Clear(l, self, kMoving);
    Raise(l, self, kHeld);
    if (Get(self, l.activationMessagesOn))
    {
        if (Get(self, l.activationDelay) <= 0.0f)
        {
            SendEventValue(l, lever, kEventActivated);
        }
        else
        {
            // The time is stored before the track starts, since ActivationTimer measures from it.
            Set(self, l.activationTime, AI_Time_GetCurrent());
            AI_Flow_SwitchTrack(3, keys.Function(kActivation));
        }
    }
    *out = 1;
}

void GetTurnSpeed(const Layout& l, ObjRef lever, float* out, ObjRef actor, std::int32_t push)
{
    Procedure frame(lever, *l.model);
    const AI_Instance* self = frame.instance();
    *out = 0.0f;
    // An empty actor is only reported; the calculation goes on with a zero direction for it.
    if (actor == kNoObject)
    {
        Diag_Hook("IO_RotatingLever : Invalid Actor");
    }
    // A locked lever has a turn speed of 0, which is how the lock stops the player.
    if (!self || Has(l, self, kLocked))
    {
        return;
    }
    MATH_Vector leverSight{}, actorSight{};
    AI_Obj_GetSight(frame.object(), &leverSight);
    if (OBJ_GameObject* turner = ObjectOf(actor))
    {
        AI_Obj_GetSight(turner, &actorSight);
    }
    // The side the actor's view lies on decides the sign, and push 1 reverses it: a positive angle
    // with any other push gives a positive step, as does an angle of 0 or less with push 1.
    const float a = AI_Vec_SignedAngle(&leverSight, &actorSight, &kUp);
    // The step for one frame in radians: a frame of 0.02 seconds gives 0.01 in quarter mode and
    // 0.015 otherwise.
    const float s = AI_Time_GetFrameTime() * (Get(self, l.quarterMode) == 1 ? kQuarterSpeed : kFreeSpeed);
    *out = (a > 0.0f) == (push != 1) ? s : -s;
}

// Moves the angle by the change, then applies the quarter stop, the limits, the start of movement,
// the slaves, the report and the orientation in that order, since each uses what the earlier ones
// left. out gets the delta after the limits' correction.
void Rotate(const Layout& l, ObjRef lever, float* out, float change, std::int32_t forward)
{
    Procedure frame(lever, *l.model);
    AI_Instance* self = frame.instance();
    *out = 0.0f;
    if (!self)
    {
        return;
    }
    if (l.forceStepAfterStop && Has(l, self, kAtStop))
    {
        Set(self, l.forceStep, 1);
    }
    Set(self, l.delta, change);
    const float sign = AI_Math_SignFloat(change);
    if (Get(self, l.quarterMode) == 1)
    {
        // The target is chosen once per movement and then kept, so later steps run towards the
        // same stop.
        if (!Has(l, self, kMoving))
        {
            Clear(l, self, kAtStop);
            Set(self, l.targetAngle, QuarterTarget(l, self, sign));
        }
        const float target = Get(self, l.targetAngle);
        Set(self, l.angle, Get(self, l.angle) + change);
        const float angle = Get(self, l.angle);
        // A step that reaches or passes the target is snapped onto it: from 1.55 a step of 0.05
        // gives 1.60 and ends at the quarter turn, about 1.5708. That stop is where the next
        // movement is measured from.
        if ((sign < 0 && angle <= target) || (sign > 0 && angle >= target))
        {
            Play(l, l.stop);
            Raise(l, self, kAtStop);
            EndOfMovement();
            Set(self, l.angle, target);
            Set(self, l.lastStopAngle, target);
        }
    }
    else
    {
        Set(self, l.angle, Get(self, l.angle) + change);
    }
    if (HasLimits(l, self))
    {
        ApplyLimits(l, self, frame.self(), change);
    }
    // A step that ends on a stop or a limit starts no movement, so it plays no start sound and
    // does not switch the watch on.
    if (!Has(l, self, kAtStop | kAtMax | kAtMin))
    {
        if (!Has(l, self, kMoving))
        {
            StartMovement(l, frame.self(), sign);
        }
        Raise(l, self, kMoving);
    }
    AI_Message message;
    AI_Msg_Reset(&message);
    if (forward && Get(self, l.slaveCount) > 0)
    {
        TurnSlaves(l, self, frame.self(), &message);
    }
    if (l.reportsTurns)
    {
        ReportTurn(l, self, &message);
    }
    Orient(l, frame.object(), self);
    *out = Get(self, l.delta);
}

void IsAtStop(const Layout& l, ObjRef lever, std::int32_t* out)
{
    // out receives the flag bit itself, so test it for non-zero and not for 1.
    Procedure frame(lever, *l.model);
    *out = Get(frame.instance(), l.flags) & kAtStop;
}

void CanTurn(const Layout& l, ObjRef lever, std::int32_t* out, const MATH_Vector& direction)
{
    Procedure frame(lever, *l.model);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || Has(l, self, kLocked))
    {
        return;
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(frame.object(), &sight);
    // At a limit only the direction that leads further into it is refused, so the lever can still
    // be turned back. An angle of exactly 0 is allowed.
    const float a = AI_Vec_SignedAngle(&direction, &sight, &kUp);
    *out = (Has(l, self, kAtMax) && a > 0.0f) || (Has(l, self, kAtMin) && a < 0.0f) ? 0 : 1;
}

void Release(const Layout& l, ObjRef lever, std::int32_t* out)
{
    KeyCache<3>& keys = l.functions();
    keys.Refresh();
    Procedure frame(lever, *l.model);
    AI_Instance* self = frame.instance();
    *out = 1;
    if (!self)
    {
        return;
    }
    // Read before the flags are cleared below, because the sound, the end row and the stop
    // messages all depend on it.
    const bool moving = Has(l, self, kMoving);
    if (moving)
    {
        Play(l, l.stop);
    }
    if (moving || !l.endRowOnlyWhenMoving)
    {
        EndOfMovement();
    }
    if (moving)
    {
        // The final 1 marks a release during movement, which some models send as a value of its
        // own.
        SendLimitMessages(l, lever, 2, 1);
    }
    Clear(l, self, kHeld | kMoving);
    if (!Get(self, l.activationMessagesOn))
    {
        return;
    }
    // If the timer is still running, the activation was never sent, so it is cancelled and no
    // release is sent either. Once the activation has gone out, the release event follows it.
    if (AI_Flow_IsTrackFunction(3, keys.Function(kActivation)))
    {
        AI_Flow_StopTrack(3);
    }
    else
    {
        SendEventValue(l, lever, kEventReleased);
    }
}

void HasSavedState(const Layout& l, ObjRef lever, std::int32_t* out)
{
    // Only asks whether a record exists for the owner; nothing is loaded.
    Procedure frame(lever, *l.model);
    *out = frame.instance() && HasRecord(Get(frame.instance(), l.owner)) ? 1 : 0;
}

} // namespace scripts::objects::lever
