/*
 * Lets a pad fly an object that serves as a viewport's camera. bhv_Start sets the field of view,
 * hands the object to the viewport and switches its own track to the flying function, which then
 * reads the pad and moves the object by amounts scaled with the frame time. The two share no state
 * beyond the object and its variables.
 */
#include "scripts/camera/dbg_freecamera_model.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiview.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Dbg_FreeCamera
{
namespace
{
constexpr float kDefaultFocal = 0.71f;
constexpr float kDeadZone = 0.3f;
constexpr float kFastScale = 4.0f;
constexpr std::int32_t kButtonRollRight = 4;
constexpr std::int32_t kButtonRollLeft = 5;
constexpr std::int32_t kButtonFast = 6;
constexpr std::int32_t kButtonHold = 7;
constexpr std::int32_t kButtonUp = 12;
constexpr std::int32_t kButtonDown = 14;

float Active(float component)
{
    // Values inside the dead zone become 0 and the rest pass unscaled: 0.29 gives 0, while 0.3
    // gives 0.3, so motion starts with a small jump.
    return std::fabs(component) >= kDeadZone ? component : 0.0f;
}
} // namespace

int bhv_Start()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const std::int32_t view = Get(self, mi_Viewport);
    const float focal = Get(self, mf_Focal);
    // A focal value of 0 counts as not set.
    AI_View_SetFieldOfView(view, focal == 0.0f ? kDefaultFocal : focal);
    AI_View_SetCameraObject(object, view);
    static KeyCache keys({KeySpec{type::Function, kFlyKey}});
    keys.Refresh();
    AI_Flow_SwitchCurrentTrack(keys.Function(0));
    return kGoOn;
}

int bhv_Fly()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const std::int32_t pad = Get(self, mi_Pad);
    const float dt = AI_Time_GetFrameTime();
    // Speeds are per unit of time, so the distance covered does not depend on the frame rate.
    const float move = dt * Get(self, mf_MoveSpeed);
    const float turn = dt * Get(self, mf_TurnSpeed);
    MATH_Vector stick{};
    // The move stick turns the camera; the camera stick read below shifts it.
    AI_Inp_GetMoveStick(pad, &stick);
    const float mx = Active(-stick.x);
    const float my = Active(-stick.y);
    AI_Inp_GetCameraStick(pad, &stick);
    const float lx = Active(-stick.x);
    const float ly = Active(-stick.y);
    const auto held = [pad](std::int32_t button) { return AI_Inp_IsButtonDown(pad, button) != 0; };
    const bool holding = held(kButtonHold);
    // The hold button wins over the fast one, and also blocks rise and roll; the sticks keep
    // working at normal speed.
    const float scale = held(kButtonFast) && !holding ? kFastScale : 1.0f;
    float rise = 0.0f;
    float roll = 0.0f;
    if (!holding)
    {
        // Opposite buttons pressed together cancel out.
        rise = (held(kButtonUp) ? move : 0.0f) - (held(kButtonDown) ? move : 0.0f);
        roll = (held(kButtonRollRight) ? turn : 0.0f) - (held(kButtonRollLeft) ? turn : 0.0f);
    }
    const MATH_Vector local{move * lx * scale, move * ly * scale, 0.0f};
    if (local.x != 0.0f || local.y != 0.0f)
    {
        AI_Obj_TranslateLocal(object, local);
    }
    if (const float z = turn * mx * scale; z != 0.0f)
    {
        AI_Obj_RotateGlobalZ(object, z);
    }
    if (const float x = -turn * my * scale; x != 0.0f)
    {
        AI_Obj_RotateLocalX(object, x);
    }
    if (roll != 0.0f)
    {
        AI_Obj_RotateLocalY(object, roll * scale);
    }
    if (rise != 0.0f)
    {
        // The rise uses AI_Obj_Translate, not the local call used for the sticks.
        AI_Obj_Translate(object, MATH_Vector{0.0f, 0.0f, rise * scale});
    }
    return kGoOn;
}

} // namespace scripts::Dbg_FreeCamera
