/*
 * Turns the effect number and pattern object of a zone into the camera's pendulum state, and
 * switches one renderer post effect. The pattern is stored first and the setup then reads it back
 * from the camera's variables, so that order must hold. Ending the pendulum drops the pattern and
 * zeroes the four vectors that the setup fills.
 */
#include "scripts/camera/camera_zoneeffects.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/gfx/effectscript.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
namespace
{
constexpr std::int32_t kEffectPendulum = 2;
constexpr std::int32_t kEffectPendulumEnd = 3;
constexpr std::int32_t kPostEffect = 4;
} // namespace

void fn_SetZoneSpecialEffects(ObjRef camera, ObjRef zone)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t effect = 0;
    ObjRef pattern = kNoObject;
    Cam_Zone::fni_GetSpecialEffect(zone, &effect);
    Cam_Zone::fno_GetPendulumPattern(zone, &pattern);
    // A zone that asks again for the stored pattern fails this test and the next one, so a running
    // swing keeps its rest and offsets instead of being restarted.
    if (effect == kEffectPendulum && pattern != Get(self, mo_Pendulum_Pattern))
    {
        if (pattern == kNoObject)
        {
            Diag_Hook("===> Camera Error : <===");
            Diag_Hook("Camera::fn_SetZoneSpecialEffects : Pendula effect asked but pattern is NULL");
            Diag_Hook("Camera::fn_SetZoneSpecialEffects : Pendula effect asked but pattern is NULL");
            return;
        }
        Set(self, mo_Pendulum_Pattern, pattern);
        fn_Pendulum_Setup(frame.self());
    }
    else if (effect == kEffectPendulumEnd)
    {
        Set(self, mo_Pendulum_Pattern, kNoObject);
        fn_Pendulum_Clear(frame.self());
    }
}

void fn_Pendulum_Setup(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* pattern = ObjectOf(Get(self, mo_Pendulum_Pattern));
    // When the stored reference no longer resolves to an object, the four vectors keep their
    // former values.
    if (!pattern)
    {
        return;
    }
    MATH_Vector sight{};
    MATH_Vector axis{};
    AI_Obj_GetSight(pattern, &sight);
    AI_Obj_GetWorldAxisZ(pattern, &axis);
    Set(self, mv_Pendulum_Sight, sight);
    Set(self, mv_Pendulum_Axis, axis);
    Set(self, mv_Pendulum_A, MATH_Vector{});
    Set(self, mv_Pendulum_B, MATH_Vector{});
}

void fn_Pendulum_Clear(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mv_Pendulum_Sight, MATH_Vector{});
    Set(self, mv_Pendulum_Axis, MATH_Vector{});
    Set(self, mv_Pendulum_A, MATH_Vector{});
    Set(self, mv_Pendulum_B, MATH_Vector{});
}

void fn_PostEffect_Set(ObjRef, std::int32_t on, float strength)
{
    if (on != 0)
    {
        // A negative strength is passed on as 0, so -0.5 switches the effect on with strength 0.
        GFX_SetPostEffect(kPostEffect, 1, 0, strength > 0.0f ? strength : 0.0f);
    }
    else
    {
        GFX_SetPostEffect(kPostEffect, 0, 0, 0.0f);
    }
}

} // namespace scripts::Camera
