// The lever in the player's hands: grabbing, the turning speed, the turn step with its limits, quarter
// stops, movement start and slaves, the turn permission and letting go; and the room scripts' angle.
#include "scripts/objects/rotatingleverex.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/rotatingleverex_sounds.h"
#include "scripts/objects/rotatingleverex_vars.h"
#include "scripts/objects/savedrecord.h"

#include <cmath>
#include <string>

namespace scripts::RotatingLeverEx
{
namespace
{
constexpr float kGrabDistance = 1.2f;
constexpr float kQuarterSpeed = 0.5f;
constexpr float kFreeSpeed = 0.75f;
constexpr float kFullTurn = 6.283185f;
constexpr std::int32_t kFollowAngle = 3;
constexpr std::int32_t kFollowRatio = 1;
const MATH_Vector kUp{0, 0, 1};

bool HasLimits(const AI_Instance* self)
{
    return Get(self, mf_MaxAngle) > 0.0f || Get(self, mf_MinAngle) < 0.0f;
}

// Picks the quarter stop a movement runs to, from the last stop reached.
float QuarterTarget(AI_Instance* self, float sign)
{
    if (Get(self, mf_LastStopAngle) == kStopUnknown)
    {
        Set(self, mf_LastStopAngle, Get(self, mf_Angle));
    }
    const float last = Get(self, mf_LastStopAngle);
    const float angle = Get(self, mf_Angle);
    if (angle > last)
    {
        return sign < 0 ? last : last + kQuarterTurn;
    }
    if (angle < last)
    {
        return sign < 0 ? last - kQuarterTurn : last;
    }
    return last + sign * kQuarterTurn;
}

// Applies the limits after the angle moved by the change: sounds and values on reaching one, the lock
// where asked, and the change really applied.
void ApplyLimits(AI_Instance* self, ObjRef lever, float change)
{
    const float max = Get(self, mf_MaxAngle);
    const float min = Get(self, mf_MinAngle);
    const std::int32_t lock = Get(self, mi_LockAtLimit);
    if (max >= 0.0f && Get(self, mf_Angle) >= max)
    {
        if (!Has(self, kAtMax))
        {
            Play(ms_ReachMax);
            fn_SendLimitMessages(lever, 0, 0);
        }
        Raise(self, kAtMax);
        Set(self, mf_Delta, change - (Get(self, mf_Angle) - max));
        if (lock == 1)
        {
            Raise(self, kAtMax | kLocked);
        }
    }
    else
    {
        if (Has(self, kAtMax))
        {
            Play(ms_LeaveMax);
        }
        Clear(self, kAtMax);
    }
    if (min <= 0.0f && Get(self, mf_Angle) <= min)
    {
        if (!Has(self, kAtMin))
        {
            Play(ms_ReachMin);
            fn_SendLimitMessages(lever, 1, 0);
        }
        Raise(self, kAtMin);
        Set(self, mf_Delta, change + (min - Get(self, mf_Angle)));
        if (lock == 2)
        {
            Raise(self, kAtMin | kLocked);
        }
    }
    else
    {
        if (Has(self, kAtMin))
        {
            Play(ms_LeaveMin);
        }
        Clear(self, kAtMin);
    }
    const float angle = Get(self, mf_Angle);
    Set(self, mf_Angle, angle > max ? max : angle < min ? min : angle);
}

// A movement starts: its sound, its direction, the quarter step and the step tables when the direction
// changed or a stop was passed, and the watch that ends it.
void StartMovement(AI_Instance* self, ObjRef lever, float sign)
{
    static KeyCache keys({KeySpec{type::Function, kWatchKey}});
    keys.Refresh();
    Set(self, mi_PrevDirection, Get(self, mi_Direction));
    const bool forced = Get(self, mi_ForceStep) != 0;
    if (sign > 0)
    {
        Play(ms_StartPositive);
        Set(self, mi_Direction, 0);
        if (forced || Get(self, mi_PrevDirection) != 0)
        {
            Set(self, mi_Quarter, WrappingSum(Get(self, mi_Quarter), 3) & 3);
            fn_SendStepMessages(lever, objects::kEventStepPositive, 0);
        }
    }
    else
    {
        Play(ms_StartNegative);
        Set(self, mi_Direction, 1);
        if (forced || Get(self, mi_PrevDirection) != 1)
        {
            Set(self, mi_Quarter, WrappingSum(Get(self, mi_Quarter), 1) & 3);
            fn_SendStepMessages(lever, objects::kEventStepNegative, 0);
        }
    }
    Set(self, mi_ForceStep, 0);
    const std::string text = "RotatingLeverEx - Angle " + std::to_string(Get(self, mi_Quarter)) + " Dir " +
                             std::to_string(Get(self, mi_Direction));
    Diag_Hook(text.c_str());
    AI_Flow_SwitchTrack(2, keys.Function(0));
}

void TurnSlaves(const AI_Instance* self, ObjRef lever)
{
    const std::int32_t count = Get(self, mi_SlaveCount);
    const bool free = Get(self, mi_FreeRotation) != 0;
    const float max = Get(self, mf_MaxAngle);
    const float range = max - Get(self, mf_MinAngle);
    for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(kListSize); ++i)
    {
        AI_Message message;
        AI_Msg_Reset(&message);
        message.sender = lever;
        message.id = objects::kMsgFollow;
        message.i1 = free ? kFollowAngle : kFollowRatio;
        message.i2 = Get(self, mi_IOId);
        // A lever without a range has no fraction to give: its slaves go to the start of theirs.
        message.f1 = free ? Get(self, mf_SlaveFactor) * Get(self, mf_Delta)
                          : (range != 0.0f ? (max - Get(self, mf_Angle)) / range : 0.0f);
        AI_Msg_Send(ObjectOf(GetAt(self, mao_Slaves, i)), &message);
    }
}
} // namespace

void Orient(OBJ_GameObject* lever, const AI_Instance* self)
{
    const MATH_Vector rest = Get(self, mv_RestSight);
    MATH_Vector axis = kUp;
    MATH_Vector sight{};
    AI_Vec_RotateAroundAxis(&rest, &axis, -Get(self, mf_Angle), &sight);
    AI_Obj_SetSightAndUp(lever, sight, kUp);
}

void fn_GetGrabDistance(ObjRef, float* out)
{
    *out = kGrabDistance;
}

void fn_Activate(ObjRef lever, std::int32_t* out)
{
    static KeyCache keys({KeySpec{type::Function, kActivationKey}});
    keys.Refresh();
    Procedure frame(lever, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || Has(self, kHeld))
    {
        return;
    }
    Clear(self, kMoving);
    Raise(self, kHeld);
    if (Get(self, mi_ActivationMessagesOn))
    {
        if (Get(self, mf_ActivationDelay) <= 0.0f)
        {
            fn_SendEventValue(lever, objects::kEventActivated);
        }
        else
        {
            Set(self, mf_ActivationTime, AI_Time_GetCurrent());
            AI_Flow_SwitchTrack(3, keys.Function(0));
        }
    }
    *out = 1;
}

void fn_GetTurnSpeed(ObjRef lever, float* out, ObjRef actor, float, std::int32_t push)
{
    Procedure frame(lever, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0.0f;
    if (actor == kNoObject)
    {
        Diag_Hook("IO_RotatingLever : Invalid Actor");
    }
    if (!self || Has(self, kLocked))
    {
        return;
    }
    MATH_Vector leverSight{}, actorSight{};
    AI_Obj_GetSight(frame.object(), &leverSight);
    if (OBJ_GameObject* turner = ObjectOf(actor))
    {
        AI_Obj_GetSight(turner, &actorSight);
    }
    const float a = AI_Vec_SignedAngle(&leverSight, &actorSight, &kUp);
    const float s = AI_Time_GetFrameTime() * (Get(self, mi_QuarterMode) == 1 ? kQuarterSpeed : kFreeSpeed);
    *out = (a > 0.0f) == (push != 1) ? s : -s;
}

void fn_Rotate(ObjRef lever, float* out, float change, std::int32_t forward)
{
    Procedure frame(lever, kModel);
    AI_Instance* self = frame.instance();
    *out = 0.0f;
    if (!self)
    {
        return;
    }
    if (Has(self, kAtStop))
    {
        Set(self, mi_ForceStep, 1);
    }
    Set(self, mf_Delta, change);
    const float sign = AI_Math_SignFloat(change);
    if (Get(self, mi_QuarterMode) == 1)
    {
        if (!Has(self, kMoving))
        {
            Clear(self, kAtStop);
            Set(self, mf_TargetAngle, QuarterTarget(self, sign));
        }
        const float target = Get(self, mf_TargetAngle);
        Set(self, mf_Angle, Get(self, mf_Angle) + change);
        const float angle = Get(self, mf_Angle);
        if ((sign < 0 && angle <= target) || (sign > 0 && angle >= target))
        {
            Play(ms_Stop);
            Raise(self, kAtStop);
            EndOfMovement();
            Set(self, mf_Angle, target);
            Set(self, mf_LastStopAngle, target);
        }
    }
    else
    {
        Set(self, mf_Angle, Get(self, mf_Angle) + change);
    }
    if (HasLimits(self))
    {
        ApplyLimits(self, frame.self(), change);
    }
    if (!Has(self, kAtStop | kAtMax | kAtMin))
    {
        if (!Has(self, kMoving))
        {
            StartMovement(self, frame.self(), sign);
        }
        Raise(self, kMoving);
    }
    if (forward && Get(self, mi_SlaveCount) > 0)
    {
        TurnSlaves(self, frame.self());
    }
    Orient(frame.object(), self);
    *out = Get(self, mf_Delta);
}

void fn_IsAtStop(ObjRef lever, std::int32_t* out)
{
    Procedure frame(lever, kModel);
    *out = Get(frame.instance(), mi_Flags) & kAtStop;
}

void fn_CanTurn(ObjRef lever, std::int32_t* out, const MATH_Vector& direction)
{
    Procedure frame(lever, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || Has(self, kLocked))
    {
        return;
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(frame.object(), &sight);
    const float a = AI_Vec_SignedAngle(&direction, &sight, &kUp);
    *out = (Has(self, kAtMax) && a > 0.0f) || (Has(self, kAtMin) && a < 0.0f) ? 0 : 1;
}

void fn_Release(ObjRef lever, std::int32_t* out)
{
    static KeyCache keys({KeySpec{type::Function, kActivationKey}});
    keys.Refresh();
    Procedure frame(lever, kModel);
    AI_Instance* self = frame.instance();
    *out = 1;
    if (!self)
    {
        return;
    }
    if (Has(self, kMoving))
    {
        Play(ms_Stop);
        EndOfMovement();
        fn_SendLimitMessages(lever, 2, 1);
    }
    Clear(self, kHeld | kMoving);
    if (!Get(self, mi_ActivationMessagesOn))
    {
        return;
    }
    if (AI_Flow_IsTrackFunction(3, keys.Function(0)))
    {
        AI_Flow_StopTrack(3);
    }
    else
    {
        fn_SendEventValue(lever, objects::kEventReleased);
    }
}

void fn_SetAngle(ObjRef lever, float angle)
{
    Procedure frame(lever, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !std::isfinite(angle))
    {
        return;
    }
    // The remainder first: stepping a huge angle by whole turns would never end.
    float a = std::fmod(angle, kFullTurn);
    while (a < 0.0f)
    {
        a += kFullTurn;
    }
    while (a > kFullTurn)
    {
        a -= kFullTurn;
    }
    std::int32_t quarter = 0;
    if (Get(self, mi_QuarterMode) == 1)
    {
        float nearest = 15.70796f;
        for (std::int32_t k = 0; k < 4; ++k)
        {
            const float off = std::fabs(static_cast<float>(k) * kQuarterTurn - a);
            if (off < nearest)
            {
                nearest = off;
                quarter = k;
            }
        }
        a = static_cast<float>(quarter) * kQuarterTurn;
    }
    Set(self, mf_Angle, -a);
    Set(self, mf_TargetAngle, -a + kQuarterTurn);
    Set(self, mi_Quarter, quarter);
    Orient(frame.object(), self);
}

void fn_HasSavedState(ObjRef lever, std::int32_t* out)
{
    Procedure frame(lever, kModel);
    *out = frame.instance() && objects::HasRecord(Get(frame.instance(), mk_owner)) ? 1 : 0;
}

} // namespace scripts::RotatingLeverEx
