// The attack shake's nod (its profile, the direction codes, the phase running out) and the camera driven
// from outside, which hides the main actor while it stands in his head.
#include "scripts/camera/camera_attackshake.h"

#include "engine/ai/airesolve.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"
#include "scripts/camera/camera_driven.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/vars.h"
#include "tests/support/camera_scene.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace camera_attackshake_test
{
// Shared start for the camera tests below: the scene is loaded and run for ten frames before each
// body, so a test sets for itself the camera variables it depends on. Most tests then call the
// camera's functions directly and read the result back through cam; only the driven-camera test
// steps further frames.
class CameraAttackShakeTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        LoadCameraScene(kAtA, {});
        Frames(10);
        cam = AI_InstanceOfObject(camera);
    }
    void TearDown() override { CameraScene::TearDown(); }

    AI_Instance* cam = nullptr;
};

// The profile is a pure function of phase and amplitude, so it needs no scene. It climbs to the
// full amplitude at 1, crosses zero at 1.5, reaches the opposite extreme at 2 and is back at zero
// from 3 on.
TEST(CameraAttackShakeProfile, RisesFallsAndReturnsOverThreePhaseUnits)
{
    const struct
    {
        float phase, angle;
    } cases[] = {{0.0f, 0.0f},   {0.5f, 0.015f},  {1.0f, 0.03f}, {1.5f, 0.0f},
                 {2.0f, -0.03f}, {2.5f, -0.015f}, {3.0f, 0.0f},  {4.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.phase);
        EXPECT_NEAR(Camera::AttackShakeAngle(c.phase, 0.03f), c.angle, 1e-6f);
        // The angle scales linearly with the amplitude: at phase 1, 0.02 must give 0.03 * 2 / 3 =
        // 0.02.
        EXPECT_NEAR(Camera::AttackShakeAngle(c.phase, 0.02f), c.angle * 2.0f / 3.0f, 1e-6f);
    }
}

TEST_F(CameraAttackShakeTest, TheMessagesDirectionCodeStartsTheShakeOrIsReported)
{
    // Codes 1 to 4 each give a unit direction along x or y. 0, 5 and 6 are ignored silently, while
    // 7 starts nothing but is reported once.
    const struct
    {
        std::int32_t code;
        bool runs;
        MATH_Vector dir;
        int reports;
    } cases[] = {
        {1, true, {0, -1, 0}, 0}, {2, true, {0, 1, 0}, 0}, {3, true, {-1, 0, 0}, 0}, {4, true, {1, 0, 0}, 0},
        {0, false, {}, 0},        {5, false, {}, 0},       {6, false, {}, 0},        {7, false, {}, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        m_diagnostics.clear();
        // Stopping here keeps a shake started by the previous case from passing as this one's.
        Camera::fn_AttackShake_Stop(Ref(camera));
        AI_Message message{};
        // The code sits above the low 11 bits, which are all set to show that they don't disturb
        // it: code 3 gives 3 * 2048 + 2047 = 8191, and 8191 >> 11 is 3 again.
        message.i1 = c.code << 11 | 0x7FF;
        Camera::fn_AttackShake_FromMessage(Ref(camera), message, 0);
        EXPECT_EQ(Get(cam, Camera::mb_AttackShake_Running), 0) << "not enabled";
        Camera::fn_AttackShake_FromMessage(Ref(camera), message, 1);
        EXPECT_EQ(Get(cam, Camera::mb_AttackShake_Running), c.runs ? 1 : 0);
        if (c.runs)
        {
            const MATH_Vector dir = Get(cam, Camera::mv_AttackShake_Dir);
            EXPECT_EQ(dir.x, c.dir.x);
            EXPECT_EQ(dir.y, c.dir.y);
        }
        EXPECT_EQ(Diagnosed("Camera : Shake asked on a unknown-direction-attack"), c.reports);
    }
}

// Three phase units at 20 a second: 0.15 s after the frame that starts the phase at 0.
TEST_F(CameraAttackShakeTest, TheShakeRunsOutAfterThreePhaseUnits)
{
    Camera::fn_AttackShake_Stop(Ref(camera));
    Camera::fn_AttackShake_Start(Ref(camera), 3);
    // 0.05 s at 20 units a second makes each update worth one phase unit. The first update only
    // sets the phase to 0, the next two bring it to 2, and the fourth reaches 3, which stops the
    // shake and leaves the phase at -1.
    Set(cam, Camera::mf_RealFrameTime, 0.05f);
    Camera::fn_AttackShake_Update(Ref(camera));
    EXPECT_EQ(Get(cam, Camera::mf_AttackShake_Phase), 0.0f);
    Camera::fn_AttackShake_Update(Ref(camera));
    Camera::fn_AttackShake_Update(Ref(camera));
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_AttackShake_Phase), 2.0f);
    EXPECT_EQ(Get(cam, Camera::mb_AttackShake_Running), 1);
    Camera::fn_AttackShake_Update(Ref(camera));
    EXPECT_EQ(Get(cam, Camera::mb_AttackShake_Running), 0);
    EXPECT_EQ(Get(cam, Camera::mf_AttackShake_Phase), -1.0f);
}

TEST_F(CameraAttackShakeTest, TheShowingOfTheMainActorForgetsTheFreeLooksRestore)
{
    // Set beforehand so that the 0 read below can only come from the call, which clears it even
    // when it hides the actor.
    Set(cam, Camera::mb_FreeLook_RestoreActor, 1);
    Camera::fn_MainActor_Show(Ref(camera), 0);
    EXPECT_EQ(Get(cam, Camera::mb_FreeLook_RestoreActor), 0);
    EXPECT_TRUE(actor->secondFlags & OBJ_SF_HIDDEN) << "kept out of the per-frame update";
    Camera::fn_MainActor_Show(Ref(camera), 1);
    EXPECT_FALSE(actor->secondFlags & OBJ_SF_HIDDEN);
}

// Driven from outside, the camera hides the main actor only while it stands within 0.4 of the point 1.5
// above him.
TEST_F(CameraAttackShakeTest, TheDrivenCameraHidesTheMainActorInHisHead)
{
    MATH_Vector head{};
    AI_Obj_GetPosition(actor, &head);
    head.z += 1.5f;
    const struct
    {
        float dx;
        bool hidden;
    } cases[] = {{0.3f, true}, {0.5f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dx);
        // Putting the driven mode's function on track 2 lets the next frame run it; the camera is
        // moved before that frame, so the distance is judged from the new place.
        cam->tracks[2].function = ADDR32_ToPtrAs<AI_Function>(AI_ResolveKey(type::Function, Camera::kModeDrivenKey));
        AI_Obj_SetPosition(camera, {head.x + c.dx, head.y, head.z});
        Frame();
        // The second case also proves the actor is shown again: the first left him hidden, and at
        // 0.5 the flag must be gone.
        EXPECT_EQ((actor->secondFlags & OBJ_SF_HIDDEN) != 0, c.hidden);
    }
}

TEST_F(CameraAttackShakeTest, TheDrivenClockRunsFromItsLastValue)
{
    Set(cam, Camera::mf_PlayTime, -5.0f);
    // A last clock one second back must add exactly that second: -5 + 1 = -4.
    Set(cam, Camera::mf_LastClock, AI_Time_GetCurrent() - 1.0f);
    Camera::fn_UpdatePlayTimeDriven(Ref(camera));
    EXPECT_NEAR(Get(cam, Camera::mf_PlayTime), -4.0f, 1e-3f) << "never restarted from a negative value";
}

} // namespace camera_attackshake_test
