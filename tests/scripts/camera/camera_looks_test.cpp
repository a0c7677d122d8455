// The camera's small behaviours on track 2: the follow camera of mode 2 (its fresh placement, the zoom
// and turn of the stick, the trailing), the first-person look and its pitch limit, the fixed and resume
// behaviours that record the placement, and the debug fly camera's speed, dead zone and jump.
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/camera_debugfree.h"
#include "scripts/camera/camera_fixed.h"
#include "scripts/camera/camera_follow.h"
#include "scripts/camera/camera_freelook.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/camera/global_vars.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/camera_scene.h"
#include "tests/support/vector_expect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace camera_looks_test
{
// These two handles name options that live in the state camera::GameState() returns, so the tests
// set them there and not on the camera instance. Being constexpr, they are resolved from
// Universe::kVars while compiling.
constexpr auto kInverseRotation = VarOf<std::int32_t>(Universe::kVars, "Univ_Inverse_Rotation");
constexpr auto kInverseFreeLook = VarOf<std::int32_t>(Universe::kVars, "Univ_Inverse_FreeLook");

// Drives the camera procedures by hand: a test writes the camera's variables, calls one procedure
// or behaviour, and reads back either the candidate placement or the object's real position and
// sight.
class CameraLooksTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        // The Global model is placed under its own key because the dead-zone test writes stick
        // vectors into that object's instance.
        LoadCameraScene(kAtA, {}, {{.key = Global::kObjectKey, .model = &Global::kModel}});
        // The instance is looked up after the scene is loaded and has run a few frames, and
        // AsCamera comes last because it copies cam.
        Frames(4);
        cam = AI_InstanceOfObject(camera);
        AsCamera();
    }
    // The behaviours take no argument, unlike the fn_ procedures that get Ref(camera), so they
    // find their object through these four globals. Call this right before a behaviour, so that
    // the result doesn't depend on what a frame left in them.
    void AsCamera()
    {
        AI_CurObject = AI_CallObject = camera;
        AI_CurInstance = AI_CallInstance = cam;
    }
    MATH_Vector Position() const
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(camera, &at);
        return at;
    }
    MATH_Vector Sight() const
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(camera, &sight);
        return sight;
    }
    // A fresh follow placement behind a main actor who looks along +y.
    void PlaceFresh()
    {
        // With mb_ExternallyDriven at 0 the fresh placement uses the default distance and the main
        // actor's sight; at 1 it takes last frame's distance and direction instead.
        Set(cam, Camera::mb_ExternallyDriven, 0);
        Set(cam, Camera::mi_Trans_Request, 3);
        Set(cam, Camera::mv_MainActorSight, MATH_Vector{0.0f, 1.0f, 0.0f});
        // The second argument 1 asks for a fresh placement; the tests pass 0 to go on from the
        // current one.
        Camera::fn_Tmp_Follow_ComputePosition(Ref(camera), 1);
        // The test commits the candidate by hand: the camera moves to the chosen position and the
        // aim point becomes the previous target, which the next call with 0 continues from.
        AI_Obj_SetPosition(camera, Get(cam, Camera::mv_Cand_ChosenPosition));
        Set(cam, Camera::mv_PrevTarget, Get(cam, Camera::mv_FreeCam_OutTarget));
    }
    float HorizontalDistance() const
    {
        // Height is left out, so the fresh offset (0, -5.75, 1.725) measures 5.75. Working from
        // the two points checks the placement itself, apart from the distance stored in
        // mf_FreeCam_OutHorizDistance.
        const MATH_Vector d = COL_Sub(Get(cam, Camera::mv_Cand_ChosenPosition), Get(cam, Camera::mv_FreeCam_OutTarget));
        return std::hypot(d.x, d.y);
    }

    AI_Instance* cam = nullptr;
};

// The actor's sight is +y, so standing behind him means a negative y offset and no x offset. The
// default 5.75 is the middle of the 1.5 to 10 range, and the height 1.725 is 0.3 of it.
TEST_F(CameraLooksTest, AFreshFollowStandsBehindTheAimPointAtItsDefaultDistance)
{
    PlaceFresh();
    const MATH_Vector aim = Get(cam, Camera::mv_FreeCam_OutTarget);
    const MATH_Vector at = Get(cam, Camera::mv_Cand_ChosenPosition);
    EXPECT_NEAR(at.x - aim.x, 0.0f, 1e-5f);
    EXPECT_NEAR(at.y - aim.y, -5.75f, 1e-5f) << "behind the main actor's sight";
    EXPECT_NEAR(at.z - aim.z, 1.725f, 1e-5f);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_FreeCam_Distance), -2.25f);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_FreeCam_OutHorizDistance), 5.75f);
    EXPECT_EQ(Get(cam, Camera::mb_FreeCam_Placed), 1);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_FreeCam_FOV), 1.4f);
    const MATH_Vector planar = Get(cam, Camera::mv_FreeCam_OutPlanarPosition);
    EXPECT_FLOAT_EQ(planar.z, aim.z) << "the planar position keeps the aim point's height";
}

// After a state restore the fresh placement keeps last frame's distance (within its range) and direction.
TEST_F(CameraLooksTest, AFollowRestartAfterARestoreKeepsTheDistanceAndDirection)
{
    const struct
    {
        // 7 lies in the range and is kept, 12 is cut to 10, and 0.5 is raised to 1.5.
        float previous, distance;
    } cases[] = {{7.0f, 7.0f}, {12.0f, 10.0f}, {0.5f, 1.5f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.previous);
        Set(cam, Camera::mb_ExternallyDriven, 1);
        Set(cam, Camera::mf_PrevHorizDistance, c.previous);
        // The previous points give only the direction, here +x. They lie 3 apart, a length no row
        // expects, so a distance taken from them instead of mf_PrevHorizDistance would fail.
        Set(cam, Camera::mv_PrevTarget, MATH_Vector{0.0f, 0.0f, 0.0f});
        Set(cam, Camera::mv_PrevPlanarPosition, MATH_Vector{3.0f, 0.0f, 0.0f});
        Camera::fn_Tmp_Follow_ComputePosition(Ref(camera), 1);
        EXPECT_NEAR(HorizontalDistance(), c.distance, 1e-4f);
        const MATH_Vector d = COL_Sub(Get(cam, Camera::mv_Cand_ChosenPosition), Get(cam, Camera::mv_FreeCam_OutTarget));
        // The sign matters: with y near 0, a positive x keeps the camera on the side it had rather
        // than across the target.
        EXPECT_GT(d.x, 0.0f);
        EXPECT_NEAR(d.y, 0.0f, 1e-4f);
    }
}

// Full zoom input moves the distance 5 units a second, and never out of 1.5 to 10.
TEST_F(CameraLooksTest, TheZoomInputChangesTheFollowDistanceWithinItsRange)
{
    const struct
    {
        // One step of 0.1 s at 5 units a second is 0.5, so the default 5.75 becomes 6.25 or 5.25.
        float stick, afterOne, bound;
    } cases[] = {{1.0f, 6.25f, 10.0f}, {-1.0f, 5.25f, 1.5f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stick);
        PlaceFresh();
        Set(cam, Camera::mb_LookStickXActive, 0);
        Set(cam, Camera::mb_LookStickYActive, 1);
        Set(cam, Camera::mf_LookStickY, c.stick);
        Set(cam, Camera::mf_RealFrameTime, 0.1f);
        Camera::fn_Tmp_Follow_ComputePosition(Ref(camera), 0);
        EXPECT_NEAR(Get(cam, Camera::mf_FreeCam_OutHorizDistance), c.afterOne, 1e-5f);
        EXPECT_NEAR(HorizontalDistance(), c.afterOne, 1e-4f);
        // Both bounds are 3.75 away after the first step, which takes 8 steps of 0.5. Forty steps
        // go far past that, so the result shows the distance resting at the bound.
        for (int i = 0; i < 40; ++i)
        {
            Camera::fn_Tmp_Follow_ComputePosition(Ref(camera), 0);
        }
        EXPECT_FLOAT_EQ(Get(cam, Camera::mf_FreeCam_OutHorizDistance), c.bound);
    }
}

// The rotate input swings the camera along its own X axis; the inverted option turns it the other way.
TEST_F(CameraLooksTest, TheRotateInputTurnsTheFollowCameraAndTheOptionInvertsIt)
{
    float sideways[2] = {};
    for (int inverted = 0; inverted < 2; ++inverted)
    {
        SCOPED_TRACE(inverted);
        Set(camera::GameState(), kInverseRotation, inverted);
        PlaceFresh();
        MATH_Vector sight{0.0f, 1.0f, 0.0f};
        // With the sight along +y and up along z, the camera's X axis lies on the world's x axis,
        // so the swing shows as an x offset from the aim point. PlaceFresh gives both passes the
        // same start.
        AI_Obj_SetSightAndUp(camera, sight, {0.0f, 0.0f, 1.0f});
        Set(cam, Camera::mb_LookStickYActive, 0);
        Set(cam, Camera::mb_LookStickXActive, 1);
        Set(cam, Camera::mf_LookStickX, 1.0f);
        Set(cam, Camera::mf_RealFrameTime, 0.1f);
        Camera::fn_Tmp_Follow_ComputePosition(Ref(camera), 0);
        sideways[inverted] = Get(cam, Camera::mv_Cand_ChosenPosition).x - Get(cam, Camera::mv_FreeCam_OutTarget).x;
        EXPECT_NEAR(HorizontalDistance(), 5.75f, 1e-4f) << "the turn keeps the distance";
    }
    // Needed beside the mirror check: without a swing both values would be 0, and 0 equals -0.
    EXPECT_NE(sideways[0], 0.0f);
    EXPECT_FLOAT_EQ(sideways[1], -sideways[0]);
}

// A target that walks straight away is followed at the same distance, on the same line.
TEST_F(CameraLooksTest, AFollowedTargetWalkingAwayKeepsItsDistance)
{
    PlaceFresh();
    Set(cam, Camera::mb_LookStickXActive, 0);
    Set(cam, Camera::mb_LookStickYActive, 0);
    for (int i = 1; i <= 5; ++i)
    {
        MoveActor({0.0f, 0.5f * static_cast<float>(i), 0.0f});
        // The actor and the camera's stored target point move together by 0.5 a step, up to y =
        // 2.5, so the two agree on where he stands.
        Set(cam, Camera::mv_TargetPoint, MATH_Vector{0.0f, 0.5f * static_cast<float>(i), 0.0f});
        Camera::fn_Tmp_Follow_ComputePosition(Ref(camera), 0);
        AI_Obj_SetPosition(camera, Get(cam, Camera::mv_Cand_ChosenPosition));
        // The position and the previous target are both committed before the next step, because
        // trailing starts from where the camera and the aim point were.
        Set(cam, Camera::mv_PrevTarget, Get(cam, Camera::mv_FreeCam_OutTarget));
        EXPECT_NEAR(HorizontalDistance(), 5.75f, 1e-4f);
        EXPECT_NEAR(Get(cam, Camera::mv_Cand_ChosenPosition).x, Get(cam, Camera::mv_FreeCam_OutTarget).x, 1e-4f);
    }
}

// The first frame of the mode jumps and clears the forced flag; the camera then looks at the aim point.
TEST_F(CameraLooksTest, TheFollowBehaviourJumpsOnItsFirstFrameAndLooksAtTheAimPoint)
{
    // The flag starts set so that its clearing can be seen.
    Set(cam, Camera::mb_WaypointForced, 1);
    Set(cam, Camera::mi_Trans_Request, 3);
    Set(cam, Camera::mb_ExternallyDriven, 0);
    Set(cam, Camera::mv_MainActorSight, MATH_Vector{0.0f, 1.0f, 0.0f});
    AsCamera();
    EXPECT_EQ(Camera::bhv_mode_follow(), 1000);
    EXPECT_EQ(Get(cam, Camera::mb_WaypointForced), 0);
    EXPECT_EQ(Get(cam, Camera::mi_SubMode), 3);
    const MATH_Vector at = Position();
    ExpectVectorEq(at, Get(cam, Camera::mv_WantedPosition));
    const MATH_Vector toAim = COL_Sub(Get(cam, Camera::mv_FreeCam_OutTarget), at);
    const MATH_Vector sight = Sight();
    // This is the cosine of the angle between the sight and the line to the aim point. Only toAim
    // is divided by its length, so the check also relies on a sight of length 1.
    EXPECT_NEAR(COL_Dot(sight, toAim) / std::sqrt(COL_Dot(toAim, toAim)), 1.0f, 1e-4f);
    ExpectVectorEq(Get(cam, Camera::mv_PrevTarget), Get(cam, Camera::mv_FreeCam_OutTarget));
}

// The pitch stops at 60 degrees whatever the input and frame time; a released stick keeps the yaw.
TEST_F(CameraLooksTest, TheFreeLookPitchStopsAtItsLimitAndTheYawStays)
{
    // The yaw starts away from 0, so a reset would show as well as a drift.
    Set(cam, Camera::mf_FreeLook_Yaw, 0.4f);
    Set(cam, Camera::mf_FreeLook_Pitch, 0.0f);
    Set(cam, Camera::mv_FreeLook_Offset, MATH_Vector{});
    Set(cam, Camera::mb_LookStickXActive, 0);
    Set(cam, Camera::mb_LookStickYActive, 1);
    // The stick and the frame time are far larger than in play, so that a single call overshoots
    // the limit.
    Set(cam, Camera::mf_RealFrameTime, 2.0f);
    const struct
    {
        // The pitch is not reset between rows. The second row crosses from the upper limit to the
        // lower one in one call, and the third would go back up if the inverted option were
        // ignored.
        float stick;
        std::int32_t inverted;
        float pitch;
    } cases[] = {{50.0f, 0, 1.0471981f}, {-50.0f, 0, -1.0471981f}, {50.0f, 1, -1.0471981f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stick);
        Set(camera::GameState(), kInverseFreeLook, c.inverted);
        Set(cam, Camera::mf_LookStickY, c.stick);
        Camera::fn_Tmp_FreeLook_ComputePositionAndSight(Ref(camera));
        EXPECT_FLOAT_EQ(Get(cam, Camera::mf_FreeLook_Pitch), c.pitch);
        EXPECT_FLOAT_EQ(Get(cam, Camera::mf_FreeLook_Yaw), 0.4f);
        EXPECT_FLOAT_EQ(Get(cam, Camera::mf_FreeCam_FOV), 1.5f);
        ExpectVectorEq(Get(cam, Camera::mv_Cand_ChosenUp), {0.0f, 0.0f, 1.0f});
        const MATH_Vector sight = Get(cam, Camera::mv_Cand_ChosenSight);
        // The elevation is recovered from the sight vector, which shows that the stored pitch
        // really reaches the sight. Its size alone is compared; the sign is checked on the
        // variable above.
        EXPECT_NEAR(std::fabs(std::asin(sight.z / std::sqrt(COL_Dot(sight, sight)))), 1.0471981f, 1e-4f);
    }
}

// The eyes stand 1.4 above the target point, 0.1 ahead along the flat sight, plus the look's offset.
TEST_F(CameraLooksTest, TheFreeLookSitsAtTheEyesAndTurnsWithTheStick)
{
    Set(camera::GameState(), kInverseFreeLook, 0);
    AI_Obj_SetSightAndUp(actor, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    Set(cam, Camera::mv_TargetPoint, MATH_Vector{1.0f, 2.0f, 0.0f});
    Set(cam, Camera::mf_FreeLook_Yaw, 0.0f);
    Set(cam, Camera::mf_FreeLook_Pitch, 0.0f);
    // The target point is at height 0, so the eyes end at 0 + 1.4 + 0.25 = 1.65.
    Set(cam, Camera::mv_FreeLook_Offset, MATH_Vector{0.0f, 0.0f, 0.25f});
    Set(cam, Camera::mb_LookStickXActive, 1);
    Set(cam, Camera::mf_LookStickX, 9.0f);
    Set(cam, Camera::mb_LookStickYActive, 0);
    Set(cam, Camera::mf_RealFrameTime, 0.2f);
    AsCamera();
    EXPECT_EQ(Camera::bhv_mode_freelook(), 1000);
    // The yaw is 1.25 radians; a stick of 9 taken as it is would give 2.25.
    const float yaw = 5.0f * 0.2f * 1.25f; // the turn input is held within 5
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_FreeLook_Yaw), yaw);
    const MATH_Vector sight = Sight();
    // A positive yaw turns the sight from +y towards -x, to about (-0.95, 0.32). The 0.1 step
    // ahead follows the turned sight, which puts the eyes near (0.905, 2.032).
    EXPECT_NEAR(sight.x, -std::sin(yaw), 1e-4f);
    EXPECT_NEAR(sight.y, std::cos(yaw), 1e-4f);
    const MATH_Vector at = Position();
    EXPECT_NEAR(at.x, 1.0f - 0.1f * std::sin(yaw), 1e-4f);
    EXPECT_NEAR(at.y, 2.0f + 0.1f * std::cos(yaw), 1e-4f);
    EXPECT_NEAR(at.z, 1.65f, 1e-4f);
}

TEST_F(CameraLooksTest, TheFixedAndResumeBehavioursRecordThePlacement)
{
    // The order matters for the checks after the loop: they look at what the resume behaviour
    // left, since it runs last. The zone change is set again in each pass, so the fixed behaviour
    // cannot have cleared it for the resume.
    for (auto behaviour : {&Camera::bhv_mode_fixed, &Camera::bhv_resume_mode})
    {
        AI_Obj_SetPosition(camera, {3.0f, -2.0f, 1.0f});
        AI_Obj_SetSightAndUp(camera, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Set(cam, Camera::mb_ZoneChanged, 1);
        AsCamera();
        EXPECT_EQ(behaviour(), 1000);
        ExpectVectorEq(Get(cam, Camera::mv_Position), {3.0f, -2.0f, 1.0f});
        ExpectVectorEq(Get(cam, Camera::mv_LastSight), {1.0f, 0.0f, 0.0f});
        ExpectVectorEq(Get(cam, Camera::mv_LastUp), {0.0f, 0.0f, 1.0f});
        // Recording must not move the camera.
        ExpectVectorEq(Position(), {3.0f, -2.0f, 1.0f});
    }
    EXPECT_EQ(Get(cam, Camera::mb_ZoneChanged), 0) << "the resume clears the zone change";
    EXPECT_FALSE(Track2Runs(Camera::kResumeModeKey)) << "the mode's behaviour took track 2 back";
}

// Button 3 speeds the fly camera up, button 0 slows it down (3 wins when both are held); the speed
// stays within 0.016 and 0.166.
TEST_F(CameraLooksTest, TheDebugCameraSpeedStaysWithinItsBounds)
{
    const struct
    {
        std::uint32_t buttons;
        // A button changes the speed by 0.02: 0.16 would reach 0.18 and is held at 0.166, and 0.02
        // would reach 0 and is held at 0.016. With no button, 0.5 stays although it is above the
        // range, so the bounds act only on a change.
        float before, after;
    } cases[] = {
        {1u << 3, 0.1f, 0.12f},   {1u << 0, 0.1f, 0.08f},   {1u << 3 | 1u << 0, 0.1f, 0.12f},
        {1u << 3, 0.16f, 0.166f}, {1u << 0, 0.02f, 0.016f}, {0u, 0.5f, 0.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.buttons);
        Set(cam, Camera::mf_Debug_Speed, c.before);
        PlayInput({{.buttons = c.buttons}});
        Frame();
        AsCamera();
        Camera::bhv_mode_debug_free();
        EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Debug_Speed), c.after);
    }
}

// The dead zone takes 0.3 off the stick whatever its sign: -0.5 turns by -0.8 of the rate, 0.5 by 0.2,
// 0.2 not at all.
TEST_F(CameraLooksTest, TheDebugCameraStickLosesItsDeadZoneWhateverTheSign)
{
    AI_Instance* global = AI_InstanceOfObject(Placed(Global::kObjectKey));
    // Stops the test here, because the writes below need the instance.
    ASSERT_NE(global, nullptr);
    const struct
    {
        float stick, factor;
    } cases[] = {{-0.5f, -0.8f}, {0.5f, 0.2f}, {0.2f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stick);
        // An input without buttons keeps the speed change and the jump out of this test. The
        // variables are written after the frame, so that the frame cannot replace them before the
        // behaviour reads them.
        PlayInput({{}});
        Frame();
        Set(cam, Camera::mf_Debug_Speed, 0.1f);
        Set(cam, Camera::mf_FreeCam_OrbitSpeed, 2.0f);
        Set(cam, Camera::mf_Debug_MoveRate, 10.0f);
        SetAt(global, Global::mav_Move, 0, MATH_Vector{c.stick, 0.0f, 0.0f});
        SetAt(global, Global::mav_Look, 0, MATH_Vector{0.0f, c.stick, 0.0f});
        AI_Obj_SetPosition(camera, {0.0f, 0.0f, 5.0f});
        AI_Obj_SetSightAndUp(camera, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        AsCamera();
        Camera::bhv_mode_debug_free();
        const MATH_Vector sight = Sight();
        // Measures the turn from +y, positive towards -x: a stick of -0.5 gives 0.1 * 2 * -0.8 =
        // -0.16 radians, and 0.5 gives 0.04.
        EXPECT_NEAR(std::atan2(-sight.x, sight.y), 0.1f * 2.0f * c.factor, 1e-4f) << "the turn about z";
        const MATH_Vector moved = COL_Sub(Position(), {0.0f, 0.0f, 5.0f});
        // A length has no sign, hence the fabs: -0.5 moves the camera by 0.1 * 10 * 0.8 = 0.8. The
        // direction is left unchecked.
        EXPECT_NEAR(std::sqrt(COL_Dot(moved, moved)), std::fabs(0.1f * 10.0f * c.factor), 1e-4f);
    }
}

TEST_F(CameraLooksTest, TheDebugCameraJumpsBesideTheTargetOnButtonOne)
{
    PlayInput({{.buttons = 1u << 1}});
    Frame();
    AsCamera();
    Camera::bhv_mode_debug_free();
    MATH_Vector target{};
    AI_Obj_GetPosition(actor, &target);
    // The jump goes to a fixed offset from the actor, whatever the camera's position was before.
    ExpectVectorEq(Position(), COL_Add(target, {1.0f, 1.0f, 1.5f}));
    const MATH_Vector sight = Sight();
    const MATH_Vector toTarget = COL_Sub(target, Position());
    EXPECT_NEAR(COL_Dot(sight, toTarget) / std::sqrt(COL_Dot(toTarget, toTarget)), 1.0f, 1e-4f);
    // Sub-mode 3 is the one in which free-look and re-centre requests are refused.
    EXPECT_EQ(Get(cam, Camera::mi_SubMode), 3);
}

} // namespace camera_looks_test
