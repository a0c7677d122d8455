/*
 * Moves and turns the camera object, at once or along a timed blend, and supplies the points and
 * fields of view that placement works with. The Apply functions look at mb_InstantPlacement and
 * send a wanted pose to the direct setters or to the blends. The blends start from the values
 * recorded when a transition begins and share its rates and running flags. Sight copies the
 * fraction of a running position blend, and field of view copies position or else sight, so a step
 * should blend position, then sight, then field of view. When no blend is left running, the
 * transition is finished.
 */
#include "scripts/camera/camera_placement.h"

#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivcr.h"
#include "engine/ai/natives/aivector.h"
#include "engine/ai/natives/aiview.h"
#include "engine/base/vec3.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/camera/cam_zone_vars.h"
#include "scripts/camera/camera_eventend.h"
#include "scripts/camera/camera_inserts.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_zoneeffects.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_model.h"

#include <cmath>

namespace scripts::Camera
{
namespace
{
// Courses shorter than this count as no movement; the blends test for it before dividing by the
// course, which keeps a zero length out of the division.
constexpr float kTolerance = 0.00001f;
constexpr float kJumpDistance = 2.0f;
constexpr std::uint32_t kJumpFlashColour = 0xFF0000FF;
constexpr std::int32_t kKindLookAt = 4;

MATH_Vector Minus(const MATH_Vector& a, const MATH_Vector& b)
{
    MATH_Vector d{};
    MATH_Vec3Sub(&d, &a, &b);
    return d;
}

float Distance(const MATH_Vector& a, const MATH_Vector& b)
{
    const MATH_Vector d = Minus(a, b);
    return MATH_Vec3Length(&d);
}

MATH_Vector Lerp(const MATH_Vector& a, const MATH_Vector& b, float t)
{
    MATH_Vector out{};
    AI_Vec_Lerp(&a, &b, t, &out);
    return out;
}

// The shared speed rule: r, the part of the way still to go, moves the speed from the start rate to the
// end rate; the fraction advances by the speed over the real frame time.
void Advance(AI_Instance* self, float remaining, Var<float> rate, Var<float> progress)
{
    // The clamp matters because the wanted pose can move during a blend: a goal that runs away
    // makes the remaining part exceed 1, and the speed would leave the range between the two
    // rates.
    const float r = remaining > 1.0f ? 1.0f : remaining < 0.0f ? 0.0f : remaining;
    const float start = Get(self, mf_Trans_StartRate);
    // With a start rate of 2.5 and an end rate of 0.5, r = 1 gives 2.5 and r = 0.25 gives 2.5 -
    // 2.0 * 0.75 = 1.0. At that speed a frame of 0.02 adds 0.02 to the fraction. The fraction may
    // pass 1; the callers read that as the end of the blend.
    const float speed = start + (Get(self, mf_Trans_EndRate) - start) * (1.0f - r);
    Set(self, rate, speed);
    Set(self, progress, Get(self, progress) + speed * Get(self, mf_RealFrameTime));
}

// Clears one blend; the last of the three to end finishes the transition.
void EndBlend(ObjRef camera, Var<std::int32_t> blending, Var<float> progress, Var<float> rate, Var<std::int32_t> otherA,
              Var<std::int32_t> otherB)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    // A blend that is not running is left alone, so ending it twice does not finish the transition
    // a second time.
    if (Get(self, blending) == 0)
    {
        return;
    }
    Set(self, blending, 0);
    Set(self, progress, 1.0f);
    Set(self, rate, 0.0f);
    if (Get(self, otherA) == 0 && Get(self, otherB) == 0)
    {
        fn_Transition_Finish(frame.self());
    }
}

// The point the camera places from or looks at on the target: for the player, the camera's own target
// point or sight point rather than where the player stands.
MATH_Vector PointOf(ObjRef camera, ObjRef target, bool sight)
{
    Procedure frame(camera, kModel);
    MATH_Vector point{};
    OBJ_GameObject* object = ObjectOf(target);
    if (!object)
    {
        return point;
    }
    if (!IsOfModel(InstanceOf(target), Talvan::kModel))
    {
        AI_Obj_GetPosition(object, &point);
    }
    else if (sight)
    {
        fnv_GetPlayerSightPoint(frame.self(), &point);
    }
    else
    {
        point = Get(frame.instance(), mv_TargetPoint);
    }
    return point;
}

bool IsCurrentFlaggedZone(AI_Instance* self, ObjRef zone)
{
    if (!Designates(Get(self, mo_CurrentZone), zone))
    {
        return false;
    }
    Procedure zoneFrame(zone, Cam_Zone::kModel);
    return (Get(zoneFrame.instance(), Cam_Zone::mi_Flags) & 1) != 0;
}
} // namespace

void fn_SetPosition(ObjRef camera, MATH_Vector position)
{
    Procedure frame(camera, kModel);
    AI_Obj_SetPosition(frame.object(), position);
    // The position is read back from the object, so mv_Position holds where the engine put the
    // camera, even if that differs from the request.
    MATH_Vector placed{};
    AI_Obj_GetPosition(frame.object(), &placed);
    Set(frame.instance(), mv_Position, placed);
}

void fn_TeleportTo(ObjRef camera, MATH_Vector* out, MATH_Vector position)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mi_DebugMode) == kDebugFlashes)
    {
        fn_ScreenFade(frame.self(), kJumpFlashColour, 0.0f, 0.01f, 0.0f);
    }
    MATH_Vector before{};
    AI_Obj_GetPosition(frame.object(), &before);
    fn_SetPosition(frame.self(), position);
    AI_Col_SetZoneMatrixPosition(frame.object(), position);
    if (Distance(position, before) > kJumpDistance)
    {
        AI_Vcr_MarkObject(frame.object());
    }
    *out = position;
}

void fn_SetSightAndUp(ObjRef camera, MATH_Vector* sight, MATH_Vector* up)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    // Both vectors are normalised in the caller's storage, so fn_ApplySightAndUp and
    // fn_Blend_Sight hand back the normalised sight through out.
    AI_Vec_Normalize(sight, sight);
    AI_Vec_Normalize(up, up);
    // The pair is stored before the pendulum is added. fn_StartTransition begins its blends from
    // these values, and a swing kept in them would be added a second time by the next call.
    Set(self, mv_LastSight, *sight);
    Set(self, mv_LastUp, *up);
    MATH_Vector turnedSight = *sight;
    MATH_Vector turnedUp = *up;
    std::int32_t pendulum = 0;
    fnb_FollowsPendulum(frame.self(), &pendulum);
    if (pendulum != 0)
    {
        OBJ_GameObject* pattern = ObjectOf(Get(self, mo_Pendulum_Pattern));
        MATH_Vector patternSight{};
        MATH_Vector patternAxis{};
        AI_Obj_GetSight(pattern, &patternSight);
        AI_Obj_GetWorldAxisZ(pattern, &patternAxis);
        // The swing is the pattern's present axes minus the stored reference axes: a pattern sight
        // of (0.1, 1, 0) against a reference of (0, 1, 0) adds (0.1, 0, 0) to the camera's sight.
        // At the reference pose both deltas are zero and the camera is not turned.
        const MATH_Vector a = Minus(patternSight, Get(self, mv_Pendulum_Sight));
        const MATH_Vector b = Minus(patternAxis, Get(self, mv_Pendulum_Axis));
        Set(self, mv_Pendulum_A, a);
        Set(self, mv_Pendulum_B, b);
        MATH_Vec3AddTo(&turnedSight, &a);
        MATH_Vec3AddTo(&turnedUp, &b);
    }
    AI_Obj_SetSightAndUp(frame.object(), turnedSight, turnedUp);
}

void fn_ApplyPosition(ObjRef camera, MATH_Vector* out, MATH_Vector position)
{
    Procedure frame(camera, kModel);
    if (Get(frame.instance(), mb_InstantPlacement) != 0)
    {
        fn_TeleportTo(frame.self(), out, position);
    }
    else
    {
        fn_Blend_Position(frame.self(), out, position);
    }
}

void fn_ApplySightAndUp(ObjRef camera, MATH_Vector* out, MATH_Vector sight, MATH_Vector up)
{
    Procedure frame(camera, kModel);
    if (Get(frame.instance(), mb_InstantPlacement) != 0)
    {
        fn_SetSightAndUp(frame.self(), &sight, &up);
        *out = sight;
    }
    else
    {
        fn_Blend_Sight(frame.self(), out, sight, up, MATH_Vector{}, MATH_Vector{});
    }
}

void fn_Blend_Position(ObjRef camera, MATH_Vector* out, MATH_Vector wanted)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    MATH_Vector current{};
    AI_Obj_GetPosition(frame.object(), &current);
    if (Get(self, mb_Trans_PositionBlending) != 0)
    {
        const MATH_Vector start = Get(self, mv_Trans_StartPosition);
        // The course is measured anew on each call, from the fixed start to the point wanted now,
        // so the blend follows a moving goal. From a start at 0 to a goal at 10 with the camera at
        // 4, the remaining part is 6 / 10 = 0.6.
        const float course = Distance(start, wanted);
        if (course >= kTolerance)
        {
            Advance(self, Distance(current, wanted) / course, mf_Trans_PositionRate, mf_Trans_PositionProgress);
            const float f = Get(self, mf_Trans_PositionProgress);
            const MATH_Vector placed = Lerp(start, wanted, f);
            fn_SetPosition(frame.self(), placed);
            // A fraction above 1 falls through to the code below, which ends the blend and puts
            // the camera on the wanted point itself, so no overshoot remains.
            if (f <= 1.0f)
            {
                *out = placed;
                return;
            }
        }
        fn_Transition_EndPositionBlend(frame.self());
    }
    if (Distance(wanted, current) >= kTolerance)
    {
        Set(self, mf_Trans_PositionProgress, 1.0f);
    }
    fn_SetPosition(frame.self(), wanted);
    *out = wanted;
}

void fn_Blend_Sight(ObjRef camera, MATH_Vector* out, MATH_Vector sight, MATH_Vector up, MATH_Vector lookAt,
                    MATH_Vector lookOffset)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t kind = Get(self, mi_TransitionType);
    MATH_Vector current{};
    AI_Obj_GetSight(frame.object(), &current);
    const bool blending = Get(self, mb_Trans_SightBlending) != 0;
    // Kinds 6 and 7 do not blend the sight: control drops to the end of the blend below, which
    // clears the flag, and the wanted orientation is set in the same step.
    if (blending && kind != 6 && kind != 7)
    {
        // The course sums the change of sight and of up, so a pure roll, where only up turns,
        // still has a length and is blended rather than skipped.
        float total = Distance(Get(self, mv_Trans_StartSight), sight) + Distance(Get(self, mv_Trans_StartUp), up);
        if (kind == kKindLookAt)
        {
            total += Distance(Get(self, mv_Trans_StartLookPoint), lookAt);
        }
        if (total >= kTolerance)
        {
            // While the position is blending, its fraction is copied so that the camera turns and
            // moves in step. If the position ends first, the sight goes on from the last copied
            // value, say 0.97, at its own speed.
            if (Get(self, mb_Trans_PositionBlending) != 0)
            {
                Set(self, mf_Trans_SightRate, Get(self, mf_Trans_PositionRate));
                Set(self, mf_Trans_SightProgress, Get(self, mf_Trans_PositionProgress));
            }
            else
            {
                Advance(self, Distance(current, sight) / total, mf_Trans_SightRate, mf_Trans_SightProgress);
            }
            const float f = Get(self, mf_Trans_SightProgress);
            MATH_Vector blended{};
            if (kind == kKindLookAt)
            {
                // Kind 4 aims from the camera's present position at a point sliding towards
                // lookAt. The position of this step must therefore be set before the sight, or the
                // camera aims from where it stood a step earlier.
                MATH_Vector point = Lerp(Get(self, mv_Trans_StartLookPoint), lookAt, f);
                MATH_Vec3AddTo(&point, &lookOffset);
                MATH_Vector position{};
                AI_Obj_GetPosition(frame.object(), &position);
                const MATH_Vector towards = Minus(point, position);
                AI_Vec_Normalize(&towards, &blended);
            }
            else
            {
                blended = Lerp(Get(self, mv_Trans_StartSight), sight, f);
            }
            MATH_Vector blendedUp = Lerp(Get(self, mv_Trans_StartUp), up, f);
            fn_SetSightAndUp(frame.self(), &blended, &blendedUp);
            if (f <= 1.0f)
            {
                *out = blended;
                return;
            }
        }
    }
    if (blending)
    {
        fn_Transition_EndSightBlend(frame.self());
    }
    if (Distance(sight, current) >= kTolerance)
    {
        Set(self, mf_Trans_SightProgress, 1.0f);
    }
    fn_SetSightAndUp(frame.self(), &sight, &up);
    *out = sight;
}

void fn_Blend_FOV(ObjRef camera, float wanted)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const float current = AI_View_GetFieldOfView(0);
    if (Get(self, mb_Trans_FOVBlending) != 0)
    {
        const float start = Get(self, mf_Trans_StartFOV);
        const float course = std::fabs(start - wanted);
        if (course < kTolerance)
        {
            fn_Blend_StopFOV(frame.self());
        }
        else
        {
            // Position leads, then sight; the field of view runs at its own speed only when both
            // are done. Calling this before them in a step would copy a fraction that is one step
            // old.
            if (Get(self, mb_Trans_PositionBlending) != 0)
            {
                Set(self, mf_Trans_FOVProgress, Get(self, mf_Trans_PositionProgress));
                Set(self, mf_Trans_FOVRate, Get(self, mf_Trans_PositionRate));
            }
            else if (Get(self, mb_Trans_SightBlending) != 0)
            {
                Set(self, mf_Trans_FOVProgress, Get(self, mf_Trans_SightProgress));
                Set(self, mf_Trans_FOVRate, Get(self, mf_Trans_SightRate));
            }
            else
            {
                Advance(self, std::fabs(current - wanted) / course, mf_Trans_FOVRate, mf_Trans_FOVProgress);
            }
            const float f = Get(self, mf_Trans_FOVProgress);
            fn_SetFOV(frame.self(), AI_Math_Lerp(start, wanted, f));
            if (f <= 1.0f)
            {
                return;
            }
            fn_Blend_StopFOV(frame.self());
        }
    }
    if (std::fabs(wanted - current) >= kTolerance)
    {
        Set(self, mf_Trans_FOVProgress, 1.0f);
    }
    fn_SetFOV(frame.self(), wanted);
}

void fn_Blend_StopFOV(ObjRef camera)
{
    EndBlend(camera, mb_Trans_FOVBlending, mf_Trans_FOVProgress, mf_Trans_FOVRate, mb_Trans_PositionBlending,
             mb_Trans_SightBlending);
}

void fn_Transition_EndPositionBlend(ObjRef camera)
{
    EndBlend(camera, mb_Trans_PositionBlending, mf_Trans_PositionProgress, mf_Trans_PositionRate,
             mb_Trans_SightBlending, mb_Trans_FOVBlending);
}

void fn_Transition_EndSightBlend(ObjRef camera)
{
    EndBlend(camera, mb_Trans_SightBlending, mf_Trans_SightProgress, mf_Trans_SightRate, mb_Trans_PositionBlending,
             mb_Trans_FOVBlending);
}

void fn_Blend_StopAll(ObjRef camera)
{
    std::int32_t running = 0;
    fnb_IsBlendRunning(camera, &running);
    if (running == 0)
    {
        return;
    }
    // Each call returns at once if its blend is already over, so the transition is finished at
    // most once, by the last of those that were running.
    fn_Transition_EndPositionBlend(camera);
    fn_Transition_EndSightBlend(camera);
    fn_Blend_StopFOV(camera);
}

void fn_Transition_Finish(ObjRef camera)
{
    Procedure frame(camera, kModel);
    Set(frame.instance(), mi_TransitionType, 1);
    fn_PostEffect_Set(frame.self(), 0, -1.0f);
}

void fnv_GetTargetPoint(ObjRef camera, MATH_Vector* out, ObjRef target)
{
    *out = PointOf(camera, target, false);
}

void fnv_GetTargetSightPoint(ObjRef camera, MATH_Vector* out, ObjRef target)
{
    *out = PointOf(camera, target, true);
}

void fnv_GetPlayerSightPoint(ObjRef camera, MATH_Vector* out)
{
    Procedure frame(camera, kModel);
    std::int32_t insert = 0;
    fnb_IsInsertPlaying(frame.self(), &insert);
    *out = Get(frame.instance(), insert != 0 ? mv_MainActorPosition : mv_FramingCentre);
}

void fnv_ReadTargetPoint(ObjRef camera, MATH_Vector* out)
{
    Procedure frame(camera, kModel);
    *out = Get(frame.instance(), mv_TargetPoint);
}

void fnb_HasCandidateZone(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    *out = 0;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kTargetZones); ++i)
    {
        if (GetAt(frame.instance(), mao_TargetZ_Zones, i) != kNoObject)
        {
            *out = 1;
            return;
        }
    }
}

void fnb_FollowsPendulum(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (Get(self, mo_Pendulum_Pattern) == kNoObject)
    {
        return;
    }
    std::int32_t specialCut = 0;
    fnb_IsASpecialCutRunning(frame.self(), &specialCut);
    std::int32_t cinematic = 0;
    fnb_IsInCinematic(frame.self(), &cinematic);
    // A zero reference sight leaves nothing to measure the swing against, so the pendulum is
    // ignored. Special cuts and cinematics also keep it out, so their framing is not swung.
    const MATH_Vector sight = Get(self, mv_Pendulum_Sight);
    *out = specialCut == 0 && cinematic == 0 && !MATH_Vec3IsZero(&sight) ? 1 : 0;
}

void fn_ClearCut(ObjRef camera)
{
    Procedure frame(camera, kModel);
    // Until this runs, fn_ApplyPosition and fn_ApplySightAndUp go on jumping instead of blending,
    // so it belongs after both placements of a cut.
    Set(frame.instance(), mb_InstantPlacement, 0);
}

void fn_ClearZoneChange(ObjRef camera)
{
    Procedure frame(camera, kModel);
    // bhv_select_zone enters the current zone whenever it reaches its last test with
    // mb_ZoneChanged set, so leaving the flag up would let a later run enter the same zone again.
    Set(frame.instance(), mb_ZoneChanged, 0);
    Set(frame.instance(), mb_AlternateChanged, 0);
}

void fnb_Focus_IsFightTarget(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = Get(self, mo_Focus_Object) != kNoObject && Get(self, mi_Focus_Kind) == kFocusFightTarget ? 1 : 0;
}

void fnb_Zone_UsesFightFOV(ObjRef camera, std::int32_t* out, ObjRef zone)
{
    Procedure frame(camera, kModel);
    std::int32_t fight = 0;
    fnb_Focus_IsFightTarget(frame.self(), &fight);
    *out = fight != 0 && IsCurrentFlaggedZone(frame.instance(), zone) ? 1 : 0;
}

void fnb_Zone_UsesWideFOV(ObjRef camera, std::int32_t* out, ObjRef zone)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = Get(self, mb_Fight_Event64) != 0 && IsCurrentFlaggedZone(self, zone) ? 1 : 0;
}

void fn_StopShakes(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mb_Shake_Running, 0);
    Set(self, mb_ShakeEx_Running, 0);
    Set(self, mb_AttackShake_Running, 0);
    Set(self, mf_AttackShake_Phase, -1.0f);
}

} // namespace scripts::Camera

namespace scripts::Cam_Zone
{

void fnf_GetEffectiveFOV(ObjRef zone, float* out)
{
    Procedure frame(zone, kModel);
    const ObjRef camera = camera::Resolved(camera::Key::CameraObject);
    std::int32_t special = 0;
    // The fight width is asked first and returns at once, so 1.6 wins when both conditions hold.
    // The zone's own mf_FOV is used only when neither applies.
    Camera::fnb_Zone_UsesFightFOV(camera, &special, frame.self());
    if (special != 0)
    {
        *out = 1.6f;
        return;
    }
    Camera::fnb_Zone_UsesWideFOV(camera, &special, frame.self());
    *out = special != 0 ? 1.5f : Get(frame.instance(), mf_FOV);
}

} // namespace scripts::Cam_Zone
