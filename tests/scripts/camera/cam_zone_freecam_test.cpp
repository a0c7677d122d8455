// A free-camera zone's settings: the distance clamp with and without the zoom span, the fight framing
// that overrides distance and height, the preferred angle brought back into range, and the look offset.
#include "scripts/camera/cam_zone_freecam.h"
#include "scripts/camera/cam_zone_vars.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/vars.h"
#include "tests/support/camera_scene.h"

#include <gtest/gtest.h>

#include <limits>

using namespace scripts;

namespace cam_zone_freecam_test
{
class CamZoneFreeCamTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        LoadCameraScene(kAtA, {});
        cam = AI_InstanceOfObject(camera);
        zone = AI_InstanceOfObject(zoneA);
        Set(zone, Cam_Zone::mf_FreeCam_MinDistance, 2.0f);
        Set(zone, Cam_Zone::mf_FreeCam_ZoomSpan, 1.0f);
        Set(zone, Cam_Zone::mf_FreeCam_MaxDistance, 9.0f);
        Set(zone, Cam_Zone::mf_FreeCam_HeightAtMin, 0.5f);
        Set(zone, Cam_Zone::mf_FreeCam_HeightAtMax, 3.0f);
    }
    // The camera frames a fight target (fight) or took fight event 64 (wide) in zone A, which is current
    // and flagged for fights.
    void Framing(bool fight, bool wide)
    {
        Set(cam, Camera::mo_CurrentZone, Ref(zoneA));
        Set(zone, Cam_Zone::mi_Flags, 1);
        Set(cam, Camera::mo_Focus_Object, fight ? Ref(actor) : kNoObject);
        Set(cam, Camera::mi_Focus_Kind, fight ? 3 : 0);
        Set(cam, Camera::mb_Fight_Event64, wide ? 1 : 0);
    }
    float Clamp(float value, std::int32_t rawMin)
    {
        float out = -1.0f;
        Cam_Zone::fnf_FreeCam_ClampDistance(Ref(zoneA), &out, value, rawMin);
        return out;
    }

    AI_Instance* cam = nullptr;
    AI_Instance* zone = nullptr;
};

TEST_F(CamZoneFreeCamTest, TheClampKeepsTheFullMinimumUnlessTheRawOneIsAsked)
{
    const struct
    {
        float value;
        std::int32_t rawMin;
        float expected;
    } cases[] = {
        {2.5f, 1, 2.5f}, {2.5f, 0, 3.0f}, {1.0f, 1, 2.0f}, {12.0f, 0, 9.0f}, {5.0f, 0, 5.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_FLOAT_EQ(Clamp(c.value, c.rawMin), c.expected);
    }
    Set(zone, Cam_Zone::mf_FreeCam_PreferredDistance, 1.0f);
    float preferred = 0.0f;
    Cam_Zone::fnf_FreeCam_GetPreferredDistance(Ref(zoneA), &preferred);
    EXPECT_FLOAT_EQ(preferred, 3.0f);
}

// A fight framed in the zone holds the distance at the middle + 0.5 and flattens the heights to 1; fight
// event 64 pushes the distance to the maximum + 2 and raises the heights by 4.
TEST_F(CamZoneFreeCamTest, AFramedFightOverridesTheDistanceAndTheHeights)
{
    const struct
    {
        const char* what;
        bool fight, wide;
        float distance, atMin, atMax;
    } cases[] = {
        {"calm", false, false, 4.0f, 0.5f, 3.0f},
        {"a fight target", true, false, 6.5f, 1.0f, 1.0f},
        {"fight event 64", false, true, 11.0f, 4.5f, 7.0f},
        {"both", true, true, 6.5f, 1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Framing(c.fight, c.wide);
        EXPECT_FLOAT_EQ(Clamp(4.0f, 0), c.distance);
        float atMin = 0.0f;
        float atMax = 0.0f;
        Cam_Zone::fnf_FreeCam_GetHeightAtMin(Ref(zoneA), &atMin);
        Cam_Zone::fnf_FreeCam_GetHeightAtMax(Ref(zoneA), &atMax);
        EXPECT_FLOAT_EQ(atMin, c.atMin);
        EXPECT_FLOAT_EQ(atMax, c.atMax);
    }
    // Another zone than the current one is not framing the fight.
    Framing(true, true);
    Set(cam, Camera::mo_CurrentZone, Ref(zoneB));
    EXPECT_FLOAT_EQ(Clamp(4.0f, 0), 4.0f);
}

TEST_F(CamZoneFreeCamTest, ThePreferredAngleIsBroughtIntoRangeAndWrittenBack)
{
    const struct
    {
        float angle, expected;
        int reported;
    } cases[] = {{540.0f, 180.0f, 1},
                 {-190.0f, 170.0f, 1},
                 {180.0f, 180.0f, 0},
                 {-45.0f, -45.0f, 0},
                 {-540.0f, -180.0f, 1},
                 {1e30f, 120.0f, 1}, // a huge angle ends too
                 {std::numeric_limits<float>::infinity(), 0.0f, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.angle);
        const int before = Diagnosed("Cam_Zone : FreeCam Preferred Angle must be between -180 and 180");
        Set(zone, Cam_Zone::mf_FreeCam_PreferredAngle, c.angle);
        float angle = 0.0f;
        Cam_Zone::fnf_FreeCam_GetPreferredAngle(Ref(zoneA), &angle);
        EXPECT_FLOAT_EQ(angle, c.expected);
        EXPECT_FLOAT_EQ(Get(zone, Cam_Zone::mf_FreeCam_PreferredAngle), c.expected);
        EXPECT_EQ(Diagnosed("Cam_Zone : FreeCam Preferred Angle must be between -180 and 180") - before, c.reported);
    }
}

TEST_F(CamZoneFreeCamTest, TheLookOffsetBlendsFromNearRaisedToFar)
{
    Set(zone, Cam_Zone::mv_FreeCam_LookOffsetNear, MATH_Vector{1.0f, 0.0f, 2.0f});
    Set(zone, Cam_Zone::mv_FreeCam_LookOffsetFar, MATH_Vector{0.0f, 4.0f, 0.0f});
    const struct
    {
        float distance;
        MATH_Vector expected;
    } cases[] = {
        {2.0f, {1.0f, 0.0f, 3.0f}},
        {0.0f, {1.0f, 0.0f, 3.0f}},
        {9.0f, {0.0f, 4.0f, 0.0f}},
        {5.5f, {0.5f, 2.0f, 1.5f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        MATH_Vector offset{};
        Cam_Zone::fnv_GetLookOffsetForDistance(Ref(zoneA), &offset, c.distance);
        EXPECT_FLOAT_EQ(offset.x, c.expected.x);
        EXPECT_FLOAT_EQ(offset.y, c.expected.y);
        EXPECT_FLOAT_EQ(offset.z, c.expected.z);
    }
}

} // namespace cam_zone_freecam_test
