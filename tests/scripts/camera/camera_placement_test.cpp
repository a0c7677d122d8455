// The camera's placement in a scene: jumps, the three blends of a transition moving together toward
// wanted values that may move meanwhile, their ends, and the field of view a zone asks for.
#include "scripts/camera/camera_placement.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aiview.h"
#include "engine/base/vec3.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectscript.h"
#include "scripts/camera/cam_zone_vars.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_modes.h"
#include "scripts/camera/camera_selection.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/vars.h"
#include "tests/support/camera_scene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace camera_placement_test
{
// Calls the camera's blends and queries one at a time in a loaded scene and reads the results back
// from the camera's variables, the engine object and view 0. The fixture puts the camera at the
// origin with a known sight and field of view; a test then starts a transition and steps the
// blends by hand. Within a frame the position blend goes first, since the sight and the field of
// view take over its fraction while it runs. The later tests set the variables a query reads and
// check its answer.
constexpr float kFrame = 0.1f;

class CameraPlacementTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        LoadCameraScene(kOutside, {});
        ShowView();
        self = AI_InstanceOfObject(camera);
        cam = Ref(camera);
        // A blend step is its rate times this frame time: at the start rate 0.5 the fraction grows
        // by 0.5 x 0.1 = 0.05.
        Set(self, Camera::mf_RealFrameTime, kFrame);
        MATH_Vector placed{};
        Camera::fn_TeleportTo(cam, &placed, kStart);
        // Looking along x leaves a quarter turn to the sight (0, 1, 0) that the blend test asks
        // for, so its last check on y needs a real turn.
        MATH_Vector sight{1.0f, 0.0f, 0.0f};
        MATH_Vector up{0.0f, 0.0f, 1.0f};
        Camera::fn_SetSightAndUp(cam, &sight, &up);
        // Starting at 1.0, a blend toward 2.0 must read 1.0 plus the fraction.
        Camera::fn_SetFOV(cam, 1.0f);
    }
    // A transition from where the camera stands, as the zone selection starts one.
    void StartTransition(std::int32_t type)
    {
        // 0.5 is the rate with the whole way left, 1.5 the rate with none left; in between it is
        // 0.5 + 1.0 x (1 - remaining share).
        Camera::fn_StartTransition(cam, 0.5f, 1.5f, type);
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // its own checks.
        ASSERT_EQ(Get(self, Camera::mb_Trans_PositionBlending), 1);
        ASSERT_EQ(Get(self, Camera::mb_Trans_SightBlending), 1);
        ASSERT_EQ(Get(self, Camera::mb_Trans_FOVBlending), 1);
    }
    MATH_Vector Position()
    {
        // Read from the engine object, not from the camera's own variables, so the checks see
        // where the camera was really put.
        MATH_Vector at{};
        AI_Obj_GetPosition(camera, &at);
        return at;
    }
    MATH_Vector Sight()
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(camera, &sight);
        return sight;
    }

    // With the origin as start, a point on the line is just the wanted position times the
    // fraction.
    static constexpr MATH_Vector kStart{0.0f, 0.0f, 0.0f};
    AI_Instance* self = nullptr;
    ObjRef cam = kNoObject;
};

TEST_F(CameraPlacementTest, TheThreeBlendsArriveTogetherOnTheLineFromTheRecordedStart)
{
    StartTransition(Camera::kTransitionSameType);
    const MATH_Vector up{0.0f, 0.0f, 1.0f};
    float previous = 0.0f;
    // At the start rate of 0.05 a frame the way takes 20 frames, so 40 leaves room and still ends
    // the loop if the flag stayed up.
    for (int frame = 0; frame < 40 && Get(self, Camera::mb_Trans_PositionBlending) != 0; ++frame)
    {
        // The wanted position moves along y while the camera blends toward it.
        const MATH_Vector wanted{10.0f, static_cast<float>(frame) * 0.2f, 0.0f};
        MATH_Vector out{};
        Camera::fn_Blend_Position(cam, &out, wanted);
        // The frame that ends the position blend leaves before the other two are called: the
        // checks below compare a fraction shared by three running blends. The other two are
        // finished after the loop.
        if (Get(self, Camera::mb_Trans_PositionBlending) == 0)
        {
            break;
        }
        const float f = Get(self, Camera::mf_Trans_PositionProgress);
        EXPECT_GT(f, previous) << "the fraction keeps rising";
        previous = f;
        const MATH_Vector at = Position();
        EXPECT_NEAR(at.x, 10.0f * f, 1e-4f);
        // The line is drawn anew to this frame's target: with wanted y 0.2 and a fraction of 0.1,
        // y is 0.02, wherever the camera stood the frame before.
        EXPECT_NEAR(at.y, wanted.y * f, 1e-4f) << "on the line from the start to the wanted position";
        MATH_Vector sightOut{};
        Camera::fn_Blend_Sight(cam, &sightOut, {0.0f, 1.0f, 0.0f}, up, {}, {});
        EXPECT_FLOAT_EQ(Get(self, Camera::mf_Trans_SightProgress), f);
        EXPECT_FLOAT_EQ(Get(self, Camera::mf_Trans_SightRate), Get(self, Camera::mf_Trans_PositionRate));
        Camera::fn_Blend_FOV(cam, 2.0f);
        EXPECT_FLOAT_EQ(Get(self, Camera::mf_Trans_FOVProgress), f);
        EXPECT_NEAR(AI_View_GetFieldOfView(0), 1.0f + f, 1e-4f);
        EXPECT_EQ(Get(self, Camera::mi_TransitionType), Camera::kTransitionSameType);
    }
    EXPECT_EQ(Get(self, Camera::mb_Trans_PositionBlending), 0);
    EXPECT_FLOAT_EQ(Get(self, Camera::mf_Trans_PositionProgress), 1.0f);
    EXPECT_FLOAT_EQ(Get(self, Camera::mf_Trans_PositionRate), 0.0f);
    // Past the position's end the other two run on their own from the fraction they shared: they end in
    // a frame or two at the end rate.
    for (int frame = 0; frame < 2; ++frame)
    {
        MATH_Vector out{};
        Camera::fn_Blend_Sight(cam, &out, {0.0f, 1.0f, 0.0f}, up, {}, {});
        Camera::fn_Blend_FOV(cam, 2.0f);
    }
    EXPECT_EQ(Get(self, Camera::mb_Trans_SightBlending), 0);
    EXPECT_EQ(Get(self, Camera::mb_Trans_FOVBlending), 0);
    EXPECT_EQ(Get(self, Camera::mi_TransitionType), Camera::kTransitionNone) << "the last blend finishes it";
    EXPECT_FLOAT_EQ(AI_View_GetFieldOfView(0), 2.0f);
    EXPECT_NEAR(Sight().y, 1.0f, 1e-4f);
}

// The speed moves from the start rate (remaining way 1) to the end rate (none left); alone, the field of
// view advances on its own.
TEST_F(CameraPlacementTest, EachBlendAdvancesAtTheSpeedOfTheWayLeft)
{
    StartTransition(Camera::kTransitionSameType);
    MATH_Vector out{};
    Camera::fn_Blend_Position(cam, &out, {10.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(Get(self, Camera::mf_Trans_PositionRate), 0.5f) << "all the way left: the start rate";
    EXPECT_NEAR(Get(self, Camera::mf_Trans_PositionProgress), 0.05f, 1e-6f);
    // Ending these two by hand leaves the field of view no running position blend to follow, so
    // the next calls show its own advance, from 0 to 0.05.
    Camera::fn_Transition_EndPositionBlend(cam);
    Camera::fn_Transition_EndSightBlend(cam);
    EXPECT_EQ(Get(self, Camera::mi_TransitionType), Camera::kTransitionSameType) << "the field of view still blends";

    Camera::fn_Blend_FOV(cam, 1.5f);
    EXPECT_FLOAT_EQ(Get(self, Camera::mf_Trans_FOVRate), 0.5f);
    EXPECT_NEAR(AI_View_GetFieldOfView(0), 1.0f + 0.5f * 0.05f, 1e-5f);
    Camera::fn_Blend_FOV(cam, 1.5f);
    // r = (1.5 - 1.025) / 0.5 = 0.95: speed 0.5 + 1.0 x 0.05.
    EXPECT_NEAR(Get(self, Camera::mf_Trans_FOVRate), 0.55f, 1e-5f);
}

// Kinds 6 and 7 set the sight at once while the position still blends; a cut places at once.
TEST_F(CameraPlacementTest, KindsSixAndSevenAndACutPlaceAtOnce)
{
    for (std::int32_t kind : {6, 7})
    {
        SCOPED_TRACE(kind);
        StartTransition(kind);
        MATH_Vector out{};
        Camera::fn_Blend_Position(cam, &out, {10.0f, 0.0f, 0.0f});
        // The wanted sight has length 2 and is read back with length 1; up is given along x
        // because z would lie parallel to the sight.
        Camera::fn_Blend_Sight(cam, &out, {0.0f, 0.0f, 2.0f}, {1.0f, 0.0f, 0.0f}, {}, {});
        EXPECT_NEAR(Sight().z, 1.0f, 1e-4f);
        EXPECT_EQ(Get(self, Camera::mb_Trans_SightBlending), 0);
        EXPECT_EQ(Get(self, Camera::mb_Trans_PositionBlending), 1);
        Camera::fn_Blend_StopAll(cam);
        EXPECT_EQ(Get(self, Camera::mi_TransitionType), Camera::kTransitionNone);
    }
    // The blends are running when the cut is asked for. A first blend step would bring y to 0.05 x
    // 4 = 0.2, so reading 4 below shows that the cut went past them.
    StartTransition(Camera::kTransitionSameType);
    Camera::fn_RequestInstantPlacement(cam);
    ASSERT_EQ(Get(self, Camera::mb_InstantPlacement), 1);
    MATH_Vector out{};
    Camera::fn_ApplyPosition(cam, &out, {3.0f, 4.0f, 5.0f});
    EXPECT_NEAR(Position().y, 4.0f, 1e-5f);
    Camera::fn_ApplySightAndUp(cam, &out, {0.0f, -3.0f, 0.0f}, {0.0f, 0.0f, 2.0f});
    EXPECT_NEAR(out.y, -1.0f, 1e-5f) << "normalised";
    EXPECT_NEAR(Sight().y, -1.0f, 1e-4f);
    Camera::fn_ClearCut(cam);
    EXPECT_EQ(Get(self, Camera::mb_InstantPlacement), 0);
}

TEST_F(CameraPlacementTest, AJumpFlashesOnlyInTheFlashingDebugMode)
{
    constexpr std::int32_t kFadeId = 1023;
    // Mode 0 goes first: nothing here clears the effect list between the rounds, so a flash left
    // by the other mode could still be found in it.
    for (std::int32_t mode : {0, Camera::kDebugFlashes})
    {
        SCOPED_TRACE(mode);
        Set(self, Camera::mi_DebugMode, mode);
        MATH_Vector out{};
        Camera::fn_TeleportTo(cam, &out, {2.0f, 0.0f, 0.0f});
        EXPECT_FLOAT_EQ(Get(self, Camera::mv_Position).x, 2.0f);
        GFX_EffectList* list = GFX_ScriptList(kFadeId);
        ASSERT_NE(list, nullptr);
        const bool flashed = GFX_FindEffectInList(list, kFadeId) != nullptr;
        EXPECT_EQ(flashed, mode == Camera::kDebugFlashes);
        if (flashed)
        {
            // Compared as unsigned because the literal does not fit a signed 32-bit integer.
            EXPECT_EQ(static_cast<std::uint32_t>(GFX_GetEffectIntParam(list, kFadeId, 25100)), 0xFF0000FFu);
            EXPECT_FLOAT_EQ(GFX_GetEffectFloatParam(list, kFadeId, 25001), 0.01f) << "held a hundredth";
        }
    }
}

// Only the current zone with flag bit 0 takes the camera's special fields of view.
TEST_F(CameraPlacementTest, AZoneAsksForItsOwnFieldOfViewOutsideTheCameraFightCases)
{
    struct Case
    {
        bool current;
        std::int32_t flags;
        std::int32_t focusKind;
        std::int32_t event64;
        float fov;
    };
    // Kind 3 gives 1.6 with or without the event, kind 2 gives 1.5 with it. The last three rows
    // fall back to the zone's own 1.2: no event, bit 0 clear, another zone current.
    const Case cases[] = {
        {true, 1, 3, 0, 1.6f}, {true, 1, 3, 1, 1.6f}, {true, 1, 2, 1, 1.5f},
        {true, 1, 2, 0, 1.2f}, {true, 0, 3, 1, 1.2f}, {false, 1, 3, 1, 1.2f},
    };
    setVar<float>(zoneA, "mf_FOV", 1.2f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.current << c.flags << c.focusKind << c.event64);
        Set(self, Camera::mo_CurrentZone, c.current ? Ref(zoneA) : Ref(zoneB));
        setVar<std::int32_t>(zoneA, "mi_Flags", c.flags);
        Set(self, Camera::mo_Focus_Object, Ref(actor));
        Set(self, Camera::mi_Focus_Kind, c.focusKind);
        Set(self, Camera::mb_Fight_Event64, c.event64);
        float fov = 0.0f;
        Cam_Zone::fnf_GetEffectiveFOV(Ref(zoneA), &fov);
        EXPECT_FLOAT_EQ(fov, c.fov);
    }
}

TEST_F(CameraPlacementTest, TheTargetPointIsTheTargetsPositionUnlessItIsThePlayer)
{
    MATH_Vector point{9.0f, 9.0f, 9.0f};
    Camera::fnv_GetTargetPoint(cam, &point, kNoObject);
    EXPECT_TRUE(MATH_Vec3IsZero(&point)) << "no target";
    // The stored point is set before the actor is asked for: that answer must come from the
    // actor's place, while fnv_ReadTargetPoint returns the stored one.
    Set(self, Camera::mv_TargetPoint, MATH_Vector{1.0f, 2.0f, 3.0f});
    Camera::fnv_GetTargetPoint(cam, &point, Ref(actor));
    EXPECT_FLOAT_EQ(point.x, kOutside.x) << "the puppet runs no player model";
    Camera::fnv_ReadTargetPoint(cam, &point);
    EXPECT_FLOAT_EQ(point.z, 3.0f);
    Set(self, Camera::mv_FramingCentre, MATH_Vector{4.0f, 0.0f, 0.0f});
    Camera::fnv_GetPlayerSightPoint(cam, &point);
    EXPECT_FLOAT_EQ(point.x, 4.0f) << "the framing centre while no insert plays";
}

TEST_F(CameraPlacementTest, TheShakesStopAndTheCandidateTestSeesAnyEntry)
{
    Set(self, Camera::mb_Shake_Running, 1);
    Set(self, Camera::mb_ShakeEx_Running, 1);
    Set(self, Camera::mb_AttackShake_Running, 1);
    Set(self, Camera::mf_AttackShake_Phase, 0.3f);
    Camera::fn_StopShakes(cam);
    EXPECT_EQ(Get(self, Camera::mb_Shake_Running) + Get(self, Camera::mb_ShakeEx_Running) +
                  Get(self, Camera::mb_AttackShake_Running),
              0);
    EXPECT_FLOAT_EQ(Get(self, Camera::mf_AttackShake_Phase), -1.0f);

    std::int32_t has = -1;
    Camera::fn_TargetZ_ClearZones(cam);
    Camera::fnb_HasCandidateZone(cam, &has);
    EXPECT_EQ(has, 0);
    // The entries before this one were just cleared, so a scan that stopped at the first empty
    // entry would miss it.
    SetAt(self, Camera::mao_TargetZ_Zones, 7, Ref(zoneB));
    Camera::fnb_HasCandidateZone(cam, &has);
    EXPECT_EQ(has, 1) << "the last entry counts";
}

// What other models ask the camera before they move: whether two pairs of points moved apart, whether a
// point is free to move while no blend runs, and whether a cinematic or the idle look holds the camera.
TEST_F(CameraPlacementTest, TheMoveQuestionsOfOtherModels)
{
    const MATH_Vector o{};
    std::int32_t out = -1;
    // The points of a pair are compared axis by axis, the limit included: 0.3 on three axes is
    // 0.52 as a length, yet counts as still.
    Camera::fnb_HasMoved(cam, &out, o, {0.3f, -0.3f, 0.3f}, o, o);
    EXPECT_EQ(out, 0) << "0.3 on every axis is still in place";
    Camera::fnb_HasMoved(cam, &out, o, o, o, {0.0f, 0.0f, 0.31f});
    EXPECT_EQ(out, 1);
    Set(self, Camera::mb_ZoneBehaviorRestarted, 1);
    Camera::fnb_HasMoved(cam, &out, o, o, o, o);
    EXPECT_EQ(out, 1) << "a restarted zone behaviour counts as a move";

    // The limit of this question is tighter, 0.1 an axis: 0.11 on one axis is enough, 0.1 on all
    // three is not.
    Camera::fnb_IsFreeToMove(cam, &out, o, {0.0f, 0.11f, 0.0f});
    EXPECT_EQ(out, 1);
    Camera::fnb_IsFreeToMove(cam, &out, o, {0.1f, 0.1f, 0.1f});
    EXPECT_EQ(out, 0);
    StartTransition(Camera::kTransitionSameType);
    // 5 units are far over the limit, so the 0 comes from the running blends.
    Camera::fnb_IsFreeToMove(cam, &out, o, {0.0f, 5.0f, 0.0f});
    EXPECT_EQ(out, 0) << "not while a blend runs";

    Set(self, Camera::mi_IdleLookState, -1);
    Camera::fnb_IsInCinematicOrIdleLook(cam, &out);
    EXPECT_EQ(out, 0);
    Set(self, Camera::mi_IdleLookState, 1);
    Camera::fnb_IsInCinematicOrIdleLook(cam, &out);
    EXPECT_EQ(out, 1);
}

} // namespace camera_placement_test
