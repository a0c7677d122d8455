// The free camera in a scene: zone A is a free-camera zone; the camera enters it at the zone's preferred
// distance and angle and its height curve, zooms on the stick within the limits, and lags behind a
// walking main actor before catching up.
#include "scripts/camera/camera_freecam.h"
#include "scripts/camera/camera_freecam_geometry.h"
#include "scripts/camera/camera_freecam_mode.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/reports.h"
#include "engine/world/world.h"
#include "scripts/camera/cam_zone_vars.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/vars.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/camera_scene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace camera_freecam_scene_test
{
class CameraFreeCamSceneTest : public FreeCameraScene
{
};

TEST_F(CameraFreeCamSceneTest, TheCameraEntersAtThePreferredDistanceAngleAndHeight)
{
    Frames(8);
    ASSERT_EQ(Get(cam, Camera::mo_CurrentZone), Ref(zoneA));
    ASSERT_TRUE(Track2Runs(Camera::kModeFreeCamKey));
    const MATH_Vector target = Get(cam, Camera::mv_FreeCam_OutTarget);
    const MATH_Vector at = Position();
    const float dx = at.x - target.x;
    const float dy = at.y - target.y;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 9.0f, 1e-3f) << "8 + the preferred distance";
    EXPECT_NEAR(std::atan2(dy, dx), 30.0f * 0.017453f, 1e-3f) << "the zone's X axis turned by 30 degrees";
    EXPECT_NEAR(at.z - target.z, 1.5f + 2.5f * 3.0f / 6.0f, 1e-3f) << "the height curve at the distance";
}

// A wall across the first spot's line of sight: nearer than the search's lower limit, the search takes
// the first free step, 22.5 degrees round; within the limits, the blocked spot's hit point itself.
TEST_F(CameraFreeCamSceneTest, AWallOnTheFirstSpotMakesTheSearchTakeTheFirstFreeStep)
{
    Frames(8);
    ASSERT_TRUE(Track2Runs(Camera::kModeFreeCamKey));
    const float toWall = 30.0f * 0.017453f;
    const MATH_Vector target = Get(cam, Camera::mv_FreeCam_OutTarget);
    const MATH_Vector direction{9.0f * std::cos(toWall), 9.0f * std::sin(toWall), 0.0f};
    struct Case
    {
        const char* what;
        float wallAt;
        std::int32_t step;
        float angle;
        float distance;
    };
    const Case cases[] = {
        {"nearer than the lower limit", 3.0f, 1, 30.0f + 22.5f, 9.0f},
        {"within the limits", 8.0f, 0, 30.0f, 8.0f - 0.3f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const MATH_Vector centre{target.x + c.wallAt * std::cos(toWall), target.y + c.wallAt * std::sin(toWall), 0.0f};
        OBJ_GameObject* wall =
            AddCollisionObject(WOR_CurrentWorld, {MakeBoxElement({-0.3f, -0.3f, -5.0f}, {0.3f, 0.3f, 10.0f})},
                               Placement(centre, toWall), 2.0f);
        std::int32_t step = -7;
        Camera::fn_FreeCam_FindInitialPosition(Ref(camera), &step, target, direction, 2.0f);
        EXPECT_EQ(step, c.step);
        const MATH_Vector at = Get(cam, Camera::mv_Cand_ChosenPosition);
        EXPECT_NEAR(std::hypot(at.x - target.x, at.y - target.y), c.distance, 1e-2f);
        EXPECT_NEAR(std::atan2(at.y - target.y, at.x - target.x), c.angle * 0.017453f, 1e-3f);
        wall->secondFlags &= ~0x40000u;
    }
    EXPECT_EQ(Diagnosed("Camera : Initial Position Collision : Need to find a better position"), 2);
}

TEST_F(CameraFreeCamSceneTest, TheZoomStickMovesTheDistanceWithinTheZonesLimits)
{
    Frames(8);
    ASSERT_TRUE(Track2Runs(Camera::kModeFreeCamKey));
    Set(cam, Camera::mb_LookStickYActive, 1);
    for (const float stick : {1.0f, -1.0f})
    {
        SCOPED_TRACE(stick);
        Set(cam, Camera::mf_LookStickY, stick);
        float last = Get(cam, Camera::mf_FreeCam_Distance);
        for (int i = 0; i < 600; ++i)
        {
            Camera::fn_FreeCam_ComputePosition(Ref(camera), 0);
            const float now = Get(cam, Camera::mf_FreeCam_Distance);
            ASSERT_TRUE(stick > 0.0f ? now >= last : now <= last) << i;
            last = now;
        }
        EXPECT_FLOAT_EQ(last, stick > 0.0f ? 4.0f : -2.0f) << "the maximum, or the minimum the auto zoom pulls to";
    }
    // A ceiling touching the outer sphere stops the zoom out where it stands (the push is dropped, as the
    // stick reader gives it again each frame it is held); once the ceiling is gone the stick zooms out again.
    WOR_World* world = WOR_CurrentWorld;
    world->reports[0] = {.object = outer, .normal = {0.0f, 0.0f, -1.0f}, .flags = COL_RF_CEILING | COL_RF_FACE};
    const float held = Get(cam, Camera::mf_FreeCam_Distance);
    for (const std::uint32_t reports : {1u, 0u})
    {
        world->reportCount = reports;
        for (int i = 0; i < 60; ++i)
        {
            Set(cam, Camera::mb_LookStickYActive, 1);
            Set(cam, Camera::mf_LookStickY, 1.0f);
            Camera::fn_FreeCam_ComputePosition(Ref(camera), 0);
            ASSERT_TRUE(reports == 0 || Get(cam, Camera::mf_FreeCam_Distance) <= held) << i;
        }
    }
    EXPECT_GT(Get(cam, Camera::mf_FreeCam_Distance), held);
}

// The camera orbits on L round the target: a target that walks away drags the camera's direction behind
// it by the lag blend, which framing holds at 0.4 and which grows back 0.2 a second.
TEST_F(CameraFreeCamSceneTest, AWalkingMainActorIsFollowedWithALag)
{
    Frames(8);
    ASSERT_TRUE(Track2Runs(Camera::kModeFreeCamKey));
    const auto distance = [&]
    {
        const MATH_Vector target = Get(cam, Camera::mv_FreeCam_OutTarget);
        const MATH_Vector at = Position();
        return std::hypot(at.x - target.x, at.y - target.y);
    };
    const MATH_Vector before = Position();
    for (int i = 1; i <= 60; ++i)
    {
        MoveActor({-0.05f * static_cast<float>(i), 0.0f, 0.0f});
        Frame();
        ASSERT_NEAR(distance(), 9.0f, 1e-3f) << i;
    }
    const MATH_Vector after = Position();
    const float moved = std::hypot(after.x - before.x, after.y - before.y);
    // The actor walked 3 along -x: dragged along its line to the target, the camera from (7.79, 4.5) ends at
    // (5.31, 3.46) relative to the start, 2.70 away, where a camera without lag would have moved 3.
    EXPECT_NEAR(moved, 2.70f, 0.02f);

    Set(cam, Camera::mo_Focus_Object, Ref(zoneB));
    Frame();
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_FreeCam_LagBlend), 0.4f) << "framing";
    Set(cam, Camera::mo_Focus_Object, kNoObject);
    Frames(60);
    EXPECT_NEAR(Get(cam, Camera::mf_FreeCam_LagBlend), 0.6f, 1e-3f);
    Frames(120);
    EXPECT_NEAR(Get(cam, Camera::mf_FreeCam_LagBlend), 1.0f, 1e-5f);
}

} // namespace camera_freecam_scene_test
