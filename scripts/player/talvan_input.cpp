// The player's input reading: once a frame the pad becomes the stick, quadrant and button variables that
// every behaviour reads, and the used latches let one press act once.
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_stick.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr float kReleasedStrength = 0.25f;
constexpr float kInputQuarterPi = 0.785398f;
constexpr float kInputThreeQuarterPi = 2.356194f;
constexpr float kTimerAbsent = -10.0f;
constexpr float kSmoothingRate = 20.0f;
// The rewind seconds asked for when the input comes back after its lock.
constexpr float kRewindBudgetSeconds = 0.25f;
constexpr std::int32_t kButton0LockTimer = 35;
constexpr std::int32_t kTrackedButtons = 16;
constexpr std::int32_t kButton5 = 5;

constexpr std::int32_t kInputFront = 1;
constexpr std::int32_t kInputBack = 2;
constexpr std::int32_t kSideNegative = 3;
constexpr std::int32_t kSidePositive = 4;

// The first class holding the angle that differs from the current one, in the order front, negative side,
// positive side, back (the sides hold their borders); the current one when none does.
std::int32_t Classified(float angle, std::int32_t current)
{
    const struct
    {
        std::int32_t quadrant;
        bool holds;
    } classes[] = {
        {kInputFront, std::fabs(angle) < kInputQuarterPi},
        {kSideNegative, angle >= -kInputThreeQuarterPi && angle <= -kInputQuarterPi},
        {kSidePositive, angle >= kInputQuarterPi && angle <= kInputThreeQuarterPi},
        {kInputBack, std::fabs(angle) > kInputThreeQuarterPi},
    };
    for (const auto& c : classes)
    {
        if (c.holds && c.quadrant != current)
        {
            return c.quadrant;
        }
    }
    return current;
}

float TimerLeft(ObjRef actor, std::int32_t timer)
{
    float left = 0.0f;
    fn_GetTimerLeft(actor, &left, timer);
    return left;
}

void InputReadStick(AI_Instance* instance)
{
    MATH_Vector raw{};
    AI_Inp_GetMoveStick(Get(instance, mi_PadIndex), &raw);
    MATH_Vector stick{-raw.x, -raw.y, -raw.z};
    float strength = COL_Length(stick);
    if (strength > 1.0f)
    {
        stick = Unit(stick);
        strength = 1.0f;
    }
    Set(instance, mv_Stick, stick);
    Set(instance, mf_StickStrength, strength);

    MATH_Vector direction = stick;
    float amount = strength;
    if (!(strength > Get(instance, mf_PrevStickStrength)))
    {
        const float t = std::fmin(std::fmax(AI_Time_GetFrameTime() * kSmoothingRate, 0.0f), 1.0f);
        const MATH_Vector previous = Get(instance, mv_PrevStickDir);
        if (strength > GetAt(instance, maf_StickLevels, 2))
        {
            AI_Vec_Slerp(&previous, &stick, t, &direction);
        }
        else
        {
            AI_Vec_Lerp(&previous, &stick, t, &direction);
        }
        amount = COL_Length(direction);
    }
    Set(instance, mv_StickDir, direction);
    Set(instance, mv_StickDirCopy, direction);
    Set(instance, mf_StickAmount, amount);
    Set(instance, mf_StickAmountCopy, amount);
}

void ReadQuadrants(ObjRef actor, AI_Instance* instance, float now)
{
    float angle = 0.0f;
    fn_GetStickAngle(actor, &angle, 0);
    Set(instance, mf_StickAngle, angle);
    float alternative = 0.0f;
    fn_GetStickAngle(actor, &alternative, 1);
    Set(instance, mf_StickAngleAlt, alternative);

    const float strength = Get(instance, mf_StickStrength);
    if (!(strength > kReleasedStrength))
    {
        if (Get(instance, mf_PrevStickStrength) > kReleasedStrength)
        {
            Set(instance, mf_StickReleaseTime, now);
        }
        Set(instance, mi_StickQuadrant, 0);
        Set(instance, mi_StickWorldQuadrant, 0);
        return;
    }
    const std::int32_t current = Get(instance, mi_StickQuadrant);
    const std::int32_t quadrant = Classified(angle, current);
    if (quadrant != current)
    {
        Set(instance, mi_StickQuadrant, quadrant);
        Set(instance, mi_LastStickQuadrant, quadrant);
        Set(instance, mf_StickQuadrantTime, now);
        Set(instance, mf_StickQuadrantAngle, angle);
    }
    const MATH_Vector back{0.0f, -1.0f, 0.0f};
    const MATH_Vector up{0.0f, 0.0f, 1.0f};
    const MATH_Vector stick = Get(instance, mv_Stick);
    const float worldAngle = AI_Vec_SignedAngle(&back, &stick, &up);
    Set(instance, mf_StickWorldAngle, worldAngle);
    const std::int32_t currentWorld = Get(instance, mi_StickWorldQuadrant);
    const std::int32_t world = Classified(worldAngle, currentWorld);
    if (world != currentWorld)
    {
        Set(instance, mi_StickWorldQuadrant, world);
        Set(instance, mf_StickWorldQuadrantTime, now);
    }
}

// Button 5 counts as held from a press that its latch lets through until it is let go; then every
// tracked button's press and release are stamped.
void ReadButtons(AI_Instance* instance, float now)
{
    const std::int32_t pad = Get(instance, mi_PadIndex);
    if (Get(instance, mb_Button5Held) == 0 && Get(instance, mb_Button5Used) == 0 &&
        AI_Inp_IsButtonJustPressed(pad, kButton5) != 0)
    {
        Set(instance, mb_Button5Held, 1);
    }
    if (Get(instance, mb_Button5Held) != 0 && AI_Inp_IsButtonDown(pad, kButton5) == 0)
    {
        Set(instance, mb_Button5Held, 0);
    }
    for (std::int32_t i = 0; i < kTrackedButtons; ++i)
    {
        if (AI_Inp_IsButtonJustPressed(pad, i) != 0)
        {
            SetAt(instance, maf_ButtonPressTime, i, now);
        }
        if (AI_Inp_IsButtonJustReleased(pad, i) != 0)
        {
            SetAt(instance, maf_ButtonReleaseTime, i, now);
        }
    }
}

// Each latch opens once its button is up (always while the input is off); button 0's stays shut while
// timer 35 runs.
void ReleaseLatches(ObjRef actor, AI_Instance* instance)
{
    const std::int32_t pad = Get(instance, mi_PadIndex);
    const auto up = [&](std::int32_t button)
    {
        std::int32_t down = 0;
        fn_IsButtonDown(actor, &down, pad, button);
        return down == 0;
    };
    const struct
    {
        Var<std::int32_t> latch;
        std::int32_t button;
    } latches[] = {
        {mb_Button5Used, 5}, {mb_Button4Used, 4}, {mb_Button2Used, 2}, {mb_Button3Used, 3}, {mb_Button1Used, 1},
    };
    for (const auto& l : latches)
    {
        if (up(l.button))
        {
            Set(instance, l.latch, 0);
        }
    }
    if (TimerLeft(actor, kButton0LockTimer) < 0.0f && up(0))
    {
        Set(instance, mb_Button0Used, 0);
    }
    if (Get(instance, mi_UsedWorldQuadrant) != Get(instance, mi_StickWorldQuadrant))
    {
        Set(instance, mi_UsedWorldQuadrant, 0);
    }
}
} // namespace

void fn_ReadInput(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    // The lock timer's end is looked for first: while the input is on, a timer that ran out reads below
    // 0 and the gate lets the input through, so the end would be seen only on a frame landing on 0 exactly.
    // Stopping it makes the end count once.
    const float left = TimerLeft(actor, kInputDelayTimer);
    if (left <= 0.0f && left != kTimerAbsent)
    {
        AI_Time_StopTimer(kInputDelayTimer);
        fn_RequestRewindBudget(actor, kRewindBudgetSeconds);
        fn_AllowRewindRecording(actor, 1);
        return;
    }
    std::int32_t allowed = 0;
    fn_IsInputAllowed(actor, &allowed);
    if (allowed == 0)
    {
        fn_ResetInputState(actor);
    }
    else
    {
        InputReadStick(instance);
        ReadQuadrants(actor, instance, now);
        ReadButtons(instance, now);
    }
    ReleaseLatches(actor, instance);
}

void fn_ResetInputState(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    for (const Var<MATH_Vector> v : {mv_Stick, mv_StickDirCopy, mv_StickDir, mv_PrevStickDir, mv_InputResetVec})
    {
        Set(instance, v, MATH_Vector{});
    }
    for (const Var<float> v :
         {mf_StickStrength, mf_StickAmount, mf_StickAmountCopy, mf_PrevStickAmount, mf_PrevStickStrength, mf_StickAngle,
          mf_StickAngleAlt, mf_StickWorldAngle, mf_StickQuadrantTime, mf_StickQuadrantAngle, mf_StickWorldQuadrantTime})
    {
        Set(instance, v, 0.0f);
    }
    for (const Var<std::int32_t> v : {mi_StickQuadrant, mi_StickWorldQuadrant, mi_LastStickQuadrant, mb_StandInterrupt})
    {
        Set(instance, v, 0);
    }
    Set(instance, mf_StickReleaseTime, now);
    Set(instance, mf_InputFactor, 1.0f);
    ObjRef camera = kNoObject;
    fno_SnapFollowerToCamera(actor, &camera);
    MATH_Vector axis{};
    MATH_Vector sight{};
    AI_Obj_GetWorldAxisX(ObjectOf(camera), &axis);
    AI_Obj_GetSight(ObjectOf(camera), &sight);
    Set(instance, mv_CameraAxisX, axis);
    Set(instance, mv_CameraSight, sight);
    Set(instance, mf_InputResetTime, now);
    for (std::int32_t i = 0; i < kTrackedButtons; ++i)
    {
        SetAt(instance, maf_ButtonPressTime, i, 0.0f);
        SetAt(instance, maf_ButtonReleaseTime, i, 0.0f);
    }
    for (const Var<std::int32_t> latch :
         {mb_Button0Used, mb_Button1Used, mb_Button2Used, mb_Button3Used, mb_Button4Used, mb_Button5Used})
    {
        Set(instance, latch, 1);
    }
    Set(instance, mb_Button5Held, 0);
}

} // namespace scripts::Talvan
