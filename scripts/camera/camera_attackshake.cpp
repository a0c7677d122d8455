/*
 * Plays a short two-way nod on the camera by turning it a little about one local axis each frame.
 * Starting stores a direction and a running flag; each update advances a phase, turns the camera
 * by the matching angle and stops at the end. A phase of -1 means that no frame has been played
 * yet.
 */
#include "scripts/camera/camera_attackshake.h"

#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/camera_shake.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
namespace
{
// Phase units per second of real time: the whole nod, 3 units, lasts 0.15 seconds.
constexpr float kPhaseRate = 20.0f;
constexpr float kPhaseEnd = 3.0f;
constexpr float kPitchPeak = 0.03f;
constexpr float kRollPeak = 0.02f;
} // namespace

void fn_AttackShake_FromMessage(ObjRef camera, const AI_Message& message, std::int32_t enabled)
{
    if (enabled != 0)
    {
        // An integer of 0x1800 shifted right by 11 gives 3.
        fn_AttackShake_Start(camera, (message.i1 >> 11) & 0x7);
    }
}

void fn_AttackShake_Start(ObjRef camera, std::int32_t direction)
{
    Procedure frame(camera, kModel);
    std::int32_t allowed = 0;
    fnb_Shake_Allowed(frame.self(), &allowed);
    if (allowed == 0)
    {
        return;
    }
    static constexpr MATH_Vector kDirections[] = {
        {0.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    // Codes start at 1 and the table at 0, hence the subtraction. An entry's x drives the pitch
    // and its y the roll in fn_AttackShake_Update.
    if (direction >= 1 && direction <= 4)
    {
        Set(frame.instance(), mb_AttackShake_Running, 1);
        Set(frame.instance(), mv_AttackShake_Dir, kDirections[direction - 1]);
    }
    else if (direction != 0 && direction != 5 && direction != 6)
    {
        Diag_Hook("Camera : Shake asked on a unknown-direction-attack", {static_cast<float>(direction)});
    }
}

float AttackShakeAngle(float phase, float peak)
{
    if (phase < 1.0f)
    {
        return peak * phase;
    }
    if (phase < 2.0f)
    {
        // Falls through zero halfway: phase 1.5 gives 0.5 * 2 * peak - peak = 0.
        return (2.0f - phase) * 2.0f * peak - peak;
    }
    if (phase < kPhaseEnd)
    {
        return (kPhaseEnd - phase) * -peak;
    }
    return 0.0f;
}

void fn_AttackShake_Update(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mb_AttackShake_Running) == 0)
    {
        return;
    }
    const float previous = Get(self, mf_AttackShake_Phase);
    // The first update starts at exactly 0, whatever the frame time.
    const float phase = previous < 0.0f ? 0.0f : previous + Get(self, mf_RealFrameTime) * kPhaseRate;
    Set(self, mf_AttackShake_Phase, phase);
    const MATH_Vector direction = Get(self, mv_AttackShake_Dir);
    if (direction.x != 0.0f && phase < kPhaseEnd)
    {
        AI_Obj_RotateLocalX(frame.object(), direction.x * AttackShakeAngle(phase, kPitchPeak));
    }
    if (direction.y != 0.0f && phase < kPhaseEnd)
    {
        AI_Obj_RotateLocalZ(frame.object(), direction.y * AttackShakeAngle(phase, kRollPeak));
    }
    if (phase >= kPhaseEnd)
    {
        fn_AttackShake_Stop(frame.self());
    }
}

void fn_AttackShake_Stop(ObjRef camera)
{
    Procedure frame(camera, kModel);
    Set(frame.instance(), mb_AttackShake_Running, 0);
    // Back to -1, so that the next shake begins at phase 0.
    Set(frame.instance(), mf_AttackShake_Phase, -1.0f);
}

} // namespace scripts::Camera
