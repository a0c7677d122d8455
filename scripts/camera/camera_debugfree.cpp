/*
 * Turns one step of pad input into a free flight of the camera. The speed is updated first and
 * scales both the turning and the moving; then a running cinematic stops the step, a press of the
 * target button replaces it by a jump, and otherwise the sticks and buttons are gathered into
 * amounts and applied to the camera object. The flight speed is kept between steps in a variable
 * of the instance.
 */
#include "scripts/camera/camera_debugfree.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_modes.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/camera/global.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Camera
{
namespace
{
constexpr std::int32_t kFaster = 3;
constexpr std::int32_t kSlower = 0;
constexpr std::int32_t kToTarget = 1;
constexpr std::int32_t kRollLeft = 4;
constexpr std::int32_t kRollRight = 5;
constexpr std::int32_t kShift = 7;
constexpr std::int32_t kRise = 12;
constexpr std::int32_t kSink = 14;
constexpr float kSpeedStep = 0.02f;
constexpr float kMinSpeed = 0.016f;
constexpr float kMaxSpeed = 0.166f;
constexpr float kDeadZone = 0.3f;
constexpr MATH_Vector kBesideTarget{1.0f, 1.0f, 1.5f};
constexpr const char* kInCinematic = "Camera::bhv_mode_debug_free : a cinematic runs";

// The dead zone takes 0.3 off the stick's value whatever its sign, as the pad was tuned.
float Stick(float value, float factor)
{
    return std::fabs(value) < kDeadZone ? 0.0f : factor * (value - kDeadZone);
}

// k with the first button held, else -k with the second, while the shift button is up.
float ButtonPair(std::int32_t pad, std::int32_t first, std::int32_t second, float k)
{
    if (AI_Inp_IsButtonDown(pad, kShift) != 0)
    {
        return 0.0f;
    }
    return AI_Inp_IsButtonDown(pad, first) != 0 ? k : AI_Inp_IsButtonDown(pad, second) != 0 ? -k : 0.0f;
}

// The stored speed moves by 0.02 for each step a button is held and is clamped only then: from
// 0.016 the eighth step up would reach 0.176 and stops at 0.166. With both buttons held, faster
// wins.
float Speed(AI_Instance* self, std::int32_t pad)
{
    float speed = Get(self, mf_Debug_Speed);
    if (AI_Inp_IsButtonDown(pad, kFaster) != 0 || AI_Inp_IsButtonDown(pad, kSlower) != 0)
    {
        speed += AI_Inp_IsButtonDown(pad, kFaster) != 0 ? kSpeedStep : -kSpeedStep;
        speed = vec::Clamped(speed, kMinSpeed, kMaxSpeed);
        Set(self, mf_Debug_Speed, speed);
    }
    return speed;
}

// Puts the camera at the target plus (1, 1, 1.5), about 2.06 units off, and aims it back along
// that offset, so the sight is roughly (-0.49, -0.49, -0.73) whichever way the target faces.
void JumpBesideTarget(ObjRef me, OBJ_GameObject* camera)
{
    ObjRef target = kNoObject;
    fno_GetTarget(me, &target);
    MATH_Vector at{};
    AI_Obj_GetPosition(ObjectOf(target), &at);
    const MATH_Vector from = COL_Add(at, kBesideTarget);
    AI_Obj_SetPosition(camera, from);
    AI_Obj_SetSightAndUp(camera, Unit(COL_Sub(at, from)), vec::kUp);
}
} // namespace

int bhv_mode_debug_free()
{
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* camera = frame.object();
    const ObjRef me = frame.self();
    const std::int32_t pad = Get(self, mi_PadIndex);
    // Runs before the cinematic test, so the speed buttons also work while a cinematic runs.
    const float k = Speed(self, pad);
    if (vec::Yes(fnb_IsInCinematic, me))
    {
        if (Get(self, mb_Trace) != 0)
        {
            Diag_Hook(kInCinematic);
        }
        return kGoOn;
    }
    fn_SetSubMode(me, 3);
    if (AI_Inp_IsButtonJustPressed(pad, kToTarget) != 0)
    {
        JumpBesideTarget(me, camera);
        return kGoOn;
    }
    const ObjRef global = RefOf(camera::ObjectFor(camera::Key::GlobalObject));
    MATH_Vector move{};
    Global::fnv_GetMoveStick(global, &move, pad);
    MATH_Vector look{};
    Global::fnv_GetCameraStick(global, &look, pad);
    const float turn = k * Get(self, mf_FreeCam_OrbitSpeed);
    const float rate = k * Get(self, mf_Debug_MoveRate);
    const float yaw = Stick(move.x, turn);
    const float pitch = Stick(move.y, -turn);
    const MATH_Vector local{Stick(look.x, rate), Stick(look.y, rate), 0.0f};
    const float rise = ButtonPair(pad, kRise, kSink, rate);
    const float roll = ButtonPair(pad, kRollRight, kRollLeft, -turn);
    if (local.x != 0.0f || local.y != 0.0f)
    {
        AI_Obj_TranslateLocal(camera, local);
    }
    // Yaw goes about the world's vertical and pitch about the camera's own X axis, so these two
    // alone leave the horizon level; tilting it is left to the roll buttons.
    AI_Obj_RotateGlobalZ(camera, yaw);
    AI_Obj_RotateLocalX(camera, pitch);
    AI_Obj_RotateLocalY(camera, roll);
    if (rise != 0.0f)
    {
        AI_Obj_Translate(camera, {0.0f, 0.0f, rise});
    }
    fn_SetModeBehavior(me);
    return kGoOn;
}

} // namespace scripts::Camera
