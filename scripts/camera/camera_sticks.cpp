/*
 * Reads the pad's two sticks for the camera, either as raw tests or as conditioned values kept in
 * the camera's variables. fn_Input_ReadSticks first asks LookStickAllowed whether the sub-mode and
 * the current zone let the player turn the camera, then stores the raw camera stick with the
 * device limits, and ProcessAxis rewrites each axis in place. The raw tests go to the pad through
 * SticksStick, so they answer even while the camera stick is refused. The ramps live in the
 * instance and carry over from one call to the next.
 */
#include "scripts/camera/camera_sticks.h"

#include "engine/ai/natives/aicamera.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_zonemode.h"
#include "scripts/camera/global.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Camera
{
namespace
{
// Must stay below the smallest device limit of 1, or the range ProcessAxis divides by vanishes.
// The raw stick tests use it too.
constexpr float kLookDeadZone = 0.5f;
constexpr float kMoveThreshold = 0.24f;
constexpr std::int32_t kZoneFreeCamera = 4;

// Names the variables of one axis instead of holding values, so ProcessAxis writes straight to the
// instance. It is filled by position: swapping the two ramps would still compile.
struct Axis
{
    Var<float> value;
    Var<float> limit;
    Var<std::int32_t> active;
    Var<float> rampNeg;
    Var<float> rampPos;
};

void Grow(AI_Instance* self, Var<float> ramp, float h)
{
    Set(self, ramp, std::clamp(Get(self, ramp) + h, 0.0f, 1.0f));
}

// The axis's raw value through the dead zone and the limit, then its direction's ramp; both ramps grow
// every frame and the other direction's once more.
void ProcessAxis(AI_Instance* self, const Axis& axis, float h)
{
    const float raw = Get(self, axis.value);
    const float limit = Get(self, axis.limit);
    const float a = std::min(std::fabs(raw), limit);
    Grow(self, axis.rampNeg, h);
    Grow(self, axis.rampPos, h);
    if (AI_Math_IsNear(a, 0.0f, kLookDeadZone))
    {
        Set(self, axis.value, 0.0f);
        return;
    }
    Set(self, axis.active, 1);
    // The device limits are 1, 2 and 5: the range above the dead zone is never empty.
    const float f = std::clamp((a - kLookDeadZone) / (limit - kLookDeadZone), 0.0f, 1.0f);
    // With a limit of 2, a raw 1.25 gives f = 0.75 / 1.5 = 0.5 and a value of 1.0, which a ramp of
    // 0.4 then cuts to 0.4.
    const float value = (raw < 0.0f ? -1.0f : 1.0f) * f * limit;
    if (value > 0.0f)
    {
        Set(self, axis.value, value * Get(self, axis.rampPos));
        Grow(self, axis.rampNeg, h);
    }
    else
    {
        Set(self, axis.value, value * Get(self, axis.rampNeg));
        Grow(self, axis.rampPos, h);
    }
}

// Sub-mode 3 passes before the transition is even looked at, and without a current zone the insert
// is not asked about. With a zone, sub-modes 1 and 2 pass, sub-mode 0 follows the zone's own
// setting, and other sub-modes are refused.
bool LookStickAllowed(ObjRef camera, AI_Instance* self)
{
    const std::int32_t subMode = Get(self, mi_SubMode);
    if (subMode == 3)
    {
        return true;
    }
    if (AI_Flow_IsTrackFunction(2, camera::FunctionFor(camera::Key::ModeTransition)) != 0)
    {
        return false;
    }
    const ObjRef zone = Get(self, mo_CurrentZone);
    if (!ObjectOf(zone))
    {
        return true;
    }
    bool allowed = subMode == 1 || subMode == 2;
    if (subMode == 0)
    {
        std::int32_t type = 0;
        Cam_Zone::fni_GetZoneType(zone, &type);
        // Zone types other than free and fixed are not asked for a setting, so this 1 stands and
        // allows the stick.
        std::int32_t flag = 1;
        if (type == kZoneFreeCamera)
        {
            Cam_Zone::fnb_GetAllowManual(zone, &flag);
        }
        else if (type == kZoneFixed)
        {
            Cam_Zone::fnb_GetAllowStickInFixed(zone, &flag);
        }
        allowed = flag != 0;
    }
    std::int32_t insert = 0;
    fnb_IsANornalInsertRunning(camera, &insert);
    return allowed && insert == 0;
}

MATH_Vector SticksStick(ObjRef camera, bool look)
{
    Procedure frame(camera, kModel);
    const ObjRef global = camera::Resolved(camera::Key::GlobalObject);
    const std::int32_t pad = Get(frame.instance(), mi_PadIndex);
    MATH_Vector v{};
    if (look)
    {
        Global::fnv_GetCameraStick(global, &v, pad);
    }
    else
    {
        Global::fnv_GetMoveStick(global, &v, pad);
    }
    return v;
}

// Tests each component by itself, not the length: (0.4, 0.4) is 0.57 long and still does not reach
// 0.5.
bool Reaches(const MATH_Vector& v, float threshold)
{
    return std::fabs(v.x) >= threshold || std::fabs(v.y) >= threshold;
}
} // namespace

void fn_Input_ReadSticks(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (LookStickAllowed(camera, self))
    {
        const MATH_Vector look = SticksStick(camera, true);
        // ProcessAxis reads the value and the limit back from these variables and only ever raises
        // the active flag, so all of them have to be written before it runs.
        Set(self, mf_LookStickX, look.x);
        Set(self, mf_LookStickY, look.y);
        Set(self, mf_LookLimitY, AI_Inp_GetDeviceScaleB());
        Set(self, mf_LookLimitX, AI_Inp_GetDeviceScaleA());
        Set(self, mb_LookStickYActive, 0);
        Set(self, mb_LookStickXActive, 0);
        // With a frame time of 0.02 a ramp gains 0.01 a call and needs 100 calls from 0 to 1, or
        // 50 while the stick is held the other way.
        const float h = Get(self, mf_RealFrameTime) * 0.5f;
        ProcessAxis(self, {mf_LookStickY, mf_LookLimitY, mb_LookStickYActive, mf_LookRampYNeg, mf_LookRampYPos}, h);
        ProcessAxis(self, {mf_LookStickX, mf_LookLimitX, mb_LookStickXActive, mf_LookRampXNeg, mf_LookRampXPos}, h);
    }
    else
    {
        // The ramps are left alone here, so they do not grow while the stick is refused.
        Set(self, mf_LookStickX, 0.0f);
        Set(self, mf_LookStickY, 0.0f);
        Set(self, mb_LookStickXActive, 0);
        Set(self, mb_LookStickYActive, 0);
    }
    const MATH_Vector move = SticksStick(camera, false);
    Set(self, mb_MoveStickYActive, std::fabs(move.y) >= kMoveThreshold ? 1 : 0);
    Set(self, mb_MoveStickXActive, std::fabs(move.x) >= kMoveThreshold ? 1 : 0);
    std::int32_t freeMoving = 0;
    fnb_MainActor_IsFreeMoving(camera, &freeMoving);
    if (freeMoving != 0)
    {
        // Free moving takes away the vertical look only; the horizontal axis keeps its value and
        // its flag.
        Set(self, mf_LookStickY, 0.0f);
        Set(self, mb_LookStickYActive, 0);
    }
}

void fnb_Input_IsLookStickActive(ObjRef camera, std::int32_t* out)
{
    *out = Reaches(SticksStick(camera, true), kLookDeadZone) ? 1 : 0;
}

void fnb_Input_IsMoveStickActive(ObjRef camera, std::int32_t* out)
{
    *out = Reaches(SticksStick(camera, false), kMoveThreshold) ? 1 : 0;
}

void fnb_Input_IsAnyStickActive(ObjRef camera, std::int32_t* out)
{
    // Starts as 1, so an answer that is not written counts as no button held.
    std::int32_t noButton = 1;
    fnb_NoButtonHeldExcept(camera, &noButton, -1);
    *out = Reaches(SticksStick(camera, true), kLookDeadZone) || Reaches(SticksStick(camera, false), kMoveThreshold) ||
                   noButton == 0
               ? 1
               : 0;
}

} // namespace scripts::Camera
