// The camera's stick reading: the dead zone (0.5 is outside it), the device's limits, the direction ramps
// in their first frame, the movement stick's active flags and the raw stick tests.
#include "engine/ai/aishellhooks.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_sticks.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_vars.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace camera_sticks_test
{
// Writes raw stick values into the global script's variables, runs the camera's stick reading on
// them and compares the values, flags and ramps it leaves in the camera's variables. UsePad
// chooses the device, Sticks the input and SetRamps the growth factors, and they have to come
// before the reading that uses them. The ramps stay in the camera instance from one reading to the
// next, so a test that checks stick values sets them first.
class CameraSticksTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&Camera::kModel, &Global::kModel}, {Global::kObjectKey});
        OBJ_GameObject* globalObject = QuietActor(Global::kModel);
        MapObject(Global::kObjectKey, globalObject);
        global = AI_InstanceOfObject(globalObject);
        cameraObject = QuietActor(Camera::kModel);
        camera = AI_InstanceOfObject(cameraObject);
        Set(camera, Camera::mi_SubMode, 3); // the stick is always read
    }
    void UsePad(bool pad)
    {
        // The current hooks are read, changed and set back as a set, so the other hooks keep their
        // functions.
        AI_ShellHooks hooks = AI_GetShellHooks();
        // The unary plus turns each captureless lambda into a plain function pointer, which gives
        // both arms of the conditional one type.
        hooks.gamePadActive = pad ? +[] { return 1; } : +[] { return 0; };
        AI_SetShellHooks(hooks);
    }
    void Sticks(const MATH_Vector& look, const MATH_Vector& move)
    {
        SetAt(global, Global::mav_Look, 0, look);
        SetAt(global, Global::mav_Move, 0, move);
    }
    void SetRamps(float value)
    {
        for (const auto ramp :
             {Camera::mf_LookRampXNeg, Camera::mf_LookRampXPos, Camera::mf_LookRampYNeg, Camera::mf_LookRampYPos})
        {
            Set(camera, ramp, value);
        }
    }

    AI_Instance* global = nullptr;
    OBJ_GameObject* cameraObject = nullptr;
    AI_Instance* camera = nullptr;
};

TEST_F(CameraSticksTest, TheCameraStickPassesTheDeadZoneAndTheDeviceLimit)
{
    struct Case
    {
        const char* what;
        bool pad;
        MATH_Vector look;
        float x, y;
        std::int32_t xActive, yActive;
    };
    // In the first row x sits on the edge: it counts as active although its value is still 0,
    // while 0.49 is inactive. For the keyboard an input of 3 gives 2.5 / 4.5 * 5, about 2.78, on x
    // but stops at 2 on y.
    const Case cases[] = {
        {"0.5 is outside the dead zone", true, {0.5f, 0.49f, 0.0f}, 0.0f, 0.0f, 1, 0},
        {"a full pad deflection", true, {-1.0f, 1.0f, 0.0f}, -1.0f, 1.0f, 1, 1},
        {"past the pad's limit", true, {4.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 1, 0},
        {"the keyboard's limits", false, {3.0f, 3.0f, 0.0f}, 2.5f / 4.5f * 5.0f, 2.0f, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UsePad(c.pad);
        // A reading changes the ramps, so they go back to 1 for each case; at 1 they leave the
        // stick value unscaled.
        SetRamps(1.0f);
        Sticks(c.look, {});
        Camera::fn_Input_ReadSticks(RefOf(cameraObject));
        EXPECT_NEAR(Get(camera, Camera::mf_LookStickX), c.x, 1e-5f);
        EXPECT_NEAR(Get(camera, Camera::mf_LookStickY), c.y, 1e-5f);
        EXPECT_EQ(Get(camera, Camera::mb_LookStickXActive), c.xActive);
        EXPECT_EQ(Get(camera, Camera::mb_LookStickYActive), c.yActive);
    }
}

// Ramps reset to 0 grow before they are used: the first frame gives the value times half the frame time;
// the ramp of the other direction grows twice as fast.
TEST_F(CameraSticksTest, AResetRampScalesTheFirstFrameByHalfTheFrameTime)
{
    UsePad(true);
    SetRamps(0.0f);
    // Half of 0.1 s is 0.05, the expected ramp of the pushed direction and, times a full
    // deflection of 1, the expected stick value. The opposite ramp gains 0.1.
    Set(camera, Camera::mf_RealFrameTime, 0.1f);
    Sticks({1.0f, -1.0f, 0.0f}, {});
    Camera::fn_Input_ReadSticks(RefOf(cameraObject));
    EXPECT_FLOAT_EQ(Get(camera, Camera::mf_LookStickX), 0.05f);
    EXPECT_FLOAT_EQ(Get(camera, Camera::mf_LookStickY), -0.05f);
    EXPECT_FLOAT_EQ(Get(camera, Camera::mf_LookRampXPos), 0.05f);
    EXPECT_FLOAT_EQ(Get(camera, Camera::mf_LookRampXNeg), 0.1f);
    EXPECT_FLOAT_EQ(Get(camera, Camera::mf_LookRampYNeg), 0.05f);
    EXPECT_FLOAT_EQ(Get(camera, Camera::mf_LookRampYPos), 0.1f);
    // The ramp carries over: 0.05 from the first reading plus 0.05 gives 0.1.
    Camera::fn_Input_ReadSticks(RefOf(cameraObject));
    EXPECT_FLOAT_EQ(Get(camera, Camera::mf_LookStickX), 0.1f);
}

TEST_F(CameraSticksTest, TheMovementStickAndTheRawTestsUseTheirThresholds)
{
    struct Case
    {
        MATH_Vector look, move;
        std::int32_t moveX, moveY, lookActive, moveActive;
    };
    // The movement threshold lies between 0.23 and 0.24 on each axis and ignores the sign, as -0.3
    // shows. The last row moves by 0.2 on both axes, a length of about 0.28, and is still
    // inactive, so the axes are tested one by one.
    const Case cases[] = {
        {{}, {0.24f, 0.23f, 0.0f}, 1, 0, 0, 1},
        {{0.0f, -0.5f, 0.0f}, {0.0f, -0.3f, 0.0f}, 0, 1, 1, 1},
        {{0.49f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.0f}, 0, 0, 0, 0},
    };
    UsePad(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.move.x);
        Sticks(c.look, c.move);
        Camera::fn_Input_ReadSticks(RefOf(cameraObject));
        EXPECT_EQ(Get(camera, Camera::mb_MoveStickXActive), c.moveX);
        EXPECT_EQ(Get(camera, Camera::mb_MoveStickYActive), c.moveY);
        // The answers start at -1, which is neither yes nor no, so a function that wrote nothing
        // would fail the checks.
        std::int32_t look = -1;
        std::int32_t move = -1;
        std::int32_t any = -1;
        Camera::fnb_Input_IsLookStickActive(RefOf(cameraObject), &look);
        Camera::fnb_Input_IsMoveStickActive(RefOf(cameraObject), &move);
        Camera::fnb_Input_IsAnyStickActive(RefOf(cameraObject), &any);
        EXPECT_EQ(look, c.lookActive);
        EXPECT_EQ(move, c.moveActive);
        EXPECT_EQ(any, c.lookActive | c.moveActive);
    }
}

} // namespace camera_sticks_test
