/*
 * Starts two timed camera shakes and plays them out frame by frame. The start functions first ask
 * fnb_Shake_Allowed, then store the parameters and raise a running flag; the update functions
 * advance the elapsed time, move the camera and drop the flag once the duration is reached. Both
 * shakes keep their duration, elapsed time and roll amplitude in the same camera variables. They
 * also share mf_Shake_Factor, which is a multiplier for the plain shake but the fade-out time for
 * the extended one.
 */
#include "scripts/camera/camera_shake.h"

#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/vec3.h"
#include "scripts/camera/cam_manager.h"
#include "scripts/camera/camera_alternate.h"
#include "scripts/camera/camera_eventend.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_placement.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/camera/cinematic_model.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
namespace
{
using vec::Yes;

constexpr float kJitter = 0.01f;

// The cinematic that owns the camera (none when no cinematic runs).
ObjRef OwningCinematic()
{
    ObjRef cinematic = kNoObject;
    CAM_Manager::fno_GetCinematic(camera::Resolved(camera::Key::ManagerObject), &cinematic);
    return cinematic;
}

// Reads the permission from the cinematic's own script instance, not from the camera's, so the
// frame is opened on the cinematic with its model.
bool CinematicAllowsShake(ObjRef cinematic)
{
    static constexpr auto mb_AllowShake = VarOf<std::int32_t>(Cinematic::kVars, "mb_AllowShake");
    Procedure frame(cinematic, Cinematic::kModel);
    return Get(frame.instance(), mb_AllowShake) != 0;
}

bool ShakeIsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
} // namespace

void fnb_Shake_IsRunning(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out =
        Get(self, mb_Shake_Running) != 0 || Get(self, mb_ShakeEx_Running) != 0 || Get(self, mb_AttackShake_Running) != 0
            ? 1
            : 0;
}

void fnb_Shake_Allowed(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    const ObjRef me = frame.self();
    // The order decides the answer: a running shake or special cut refuses before the cinematic is
    // asked, and the alternate sub-mode counts only outside cinematics.
    if (!frame.instance() || Yes(fnb_Shake_IsRunning, me) || Yes(fnb_IsASpecialCutRunning, me))
    {
        *out = 0;
    }
    else if (Yes(fnb_IsInCinematic, me))
    {
        *out = CinematicAllowsShake(OwningCinematic()) ? 1 : 0;
    }
    else
    {
        *out = Yes(fnb_IsSubModeAlternate, me) ? 0 : 1;
    }
}

void fn_Shake_Start(ObjRef camera, float duration, float amplitude, float factor)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    // A refused request is dropped, not queued, and the values of the shake already running stay
    // untouched.
    if (!Yes(fnb_Shake_Allowed, frame.self()))
    {
        return;
    }
    Set(self, mf_Shake_Duration, duration);
    Set(self, mb_Shake_Running, 1);
    Set(self, mf_Shake_Elapsed, 0.0f);
    Set(self, mf_Shake_RollAmplitude, amplitude);
    Set(self, mf_Shake_Factor, factor);
}

void fn_Shake_StartEx(ObjRef camera, float duration, float rollAmplitude, float amplitude, std::int32_t forced,
                      float fadeIn, float fadeOut)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!Yes(fnb_Shake_Allowed, frame.self()) || (forced == 0 && Get(self, mb_ShakeEx_Running) != 0))
    {
        return;
    }
    Set(self, mf_Shake_Duration, duration);
    Set(self, mf_Shake_RollAmplitude, rollAmplitude);
    Set(self, mf_ShakeEx_Amplitude, amplitude);
    Set(self, mb_ShakeEx_Running, 1);
    Set(self, mf_Shake_Elapsed, 0.0f);
    Set(self, mf_ShakeEx_FadeIn, fadeIn);
    // Here the shared factor holds the fade-out time, which fn_UpdateShake hands to ShakeEnvelope.
    Set(self, mf_Shake_Factor, fadeOut);
    Set(self, mf_ShakeEx_CurrentRoll, 0.0f);
    Set(self, mf_ShakeEx_CurrentAmplitude, 0.0f);
}

// With duration 2 and both fades 0.5, t = 0.25 gives 0.5, t = 1 gives 1, and t = 1.75 gives 1 -
// (0.5 - 0.25) / 0.5 = 0.5. The fade-in is tested first, so it wins where the two fades overlap in
// a short shake.
float ShakeEnvelope(float t, float duration, float fadeIn, float fadeOut)
{
    if (t < fadeIn)
    {
        return t / fadeIn;
    }
    if (t > duration - fadeOut)
    {
        return fadeOut > 0.0f ? 1.0f - (fadeOut + (t - duration)) / fadeOut : 0.0f;
    }
    return 1.0f;
}

void fn_UpdateShake(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    // Leaving before the clock advances pauses the shake: after a special cut or free look it
    // resumes where it stopped.
    if (Get(self, mb_ShakeEx_Running) == 0 || Yes(fnb_IsASpecialCutRunning, me) || Get(self, mb_FreeLookUsed) != 0)
    {
        return;
    }
    const float t = Get(self, mf_Shake_Elapsed) + Get(self, mf_RealFrameTime);
    Set(self, mf_Shake_Elapsed, t);
    const float duration = Get(self, mf_Shake_Duration);
    if (t >= duration)
    {
        Set(self, mb_ShakeEx_Running, 0);
        Set(self, mv_ShakeEx_SightOffset, MATH_Vector{});
        return;
    }
    std::int32_t requested = 0;
    CAM_Manager::fni_GetRequestedMode(camera::Resolved(camera::Key::ManagerObject), &requested);
    const ObjRef cinematic = OwningCinematic();
    const bool cinematicAllows =
        cinematic != kNoObject && Yes(fnb_IsInCinematic, me) && CinematicAllowsShake(cinematic);
    // Unlike the earlier exit, this one comes after the elapsed time was stored, so the shake
    // keeps running out unseen while another mode holds the camera.
    if (requested != kModeZone && !cinematicAllows)
    {
        return;
    }
    const float k = ShakeEnvelope(t, duration, Get(self, mf_ShakeEx_FadeIn), Get(self, mf_Shake_Factor));
    const float roll = k * Get(self, mf_Shake_RollAmplitude);
    const float amplitude = k * Get(self, mf_ShakeEx_Amplitude);
    Set(self, mf_ShakeEx_CurrentRoll, roll);
    Set(self, mf_ShakeEx_CurrentAmplitude, amplitude);
    MATH_Vector sight = Get(self, mv_LastSight);
    // Each component gets its own random shift, at most a hundredth of the faded amplitude. An
    // amplitude of 5 at envelope 0.5 moves each by no more than 0.025.
    sight.x += AI_Rand_Float(-kJitter, kJitter) * amplitude;
    sight.y += AI_Rand_Float(-kJitter, kJitter) * amplitude;
    sight.z += AI_Rand_Float(-kJitter, kJitter) * amplitude;
    MATH_Vector up = Get(self, mv_LastUp);
    const MATH_Vector offset = Get(self, mv_ShakeEx_SightOffset);
    if (cinematicAllows && !ShakeIsZero(offset))
    {
        MATH_Vec3AddTo(&up, &offset);
    }
    fn_SetSightAndUp(me, &sight, &up);
    AI_Obj_RotateLocalY(frame.object(), AI_Rand_Float(-kJitter, kJitter) * roll);
}

// Plays the plain shake. The turn has a fixed size per frame and is not scaled by frame time; only
// the end of the shake depends on the clock.
void fn_UpdateRollWobble(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mb_Shake_Running) == 0)
    {
        return;
    }
    const float t = Get(self, mf_Shake_Elapsed) + Get(self, mf_RealFrameTime);
    Set(self, mf_Shake_Elapsed, t);
    if (t < Get(self, mf_Shake_Duration))
    {
        // A sign never set yet (0) starts the swing as +1 would.
        const float sign = Get(self, mf_RollSign) < 0.0f ? 1.0f : -1.0f;
        // Storing the sign is what makes the next frame turn the other way. With amplitude 2 and
        // factor 0.5 the turns are -1, +1, -1 and so on. fn_Shake_Start does not reset the sign,
        // so a new shake carries on the alternation.
        Set(self, mf_RollSign, sign);
        AI_Obj_RotateLocalX(frame.object(), sign * Get(self, mf_Shake_RollAmplitude) * Get(self, mf_Shake_Factor));
    }
    else
    {
        Set(self, mb_Shake_Running, 0);
    }
}

} // namespace scripts::Camera
