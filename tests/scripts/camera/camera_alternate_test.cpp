// The alternate cameras: zone A lists three alternates (priorities 1, 2, 2) standing round the main
// actor; the choice takes the first of the highest priority among the active ones, keeps the last one
// only when asked and none is active, switches by the pair's relation, re-chooses at the end of a frame
// once the hold time is over, and zooms toward the raised look-at point.
#include "scripts/camera/camera_alternate.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/cam_zone_alternate.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/camera/cam_zone_vars.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"
#include "tests/support/camera_scene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace camera_alternate_test
{
// Loads three alternate zones around the main actor, lists them in zone A and tests the choice
// among them, from the single procedure up to a button press in the running scene. The choice
// reads the active flags and priorities; the camera stores the chosen zone, its start time and the
// last choice, which the end of a frame uses to decide whether to choose again. The first tests
// set these values by hand, while the last lets frames and input produce them.
constexpr std::uint32_t kAltKeys[] = {0x5C001040, 0x5C001041, 0x5C001042};
// Matched to the keys by index. The lowest priority is listed first and the other two are equal,
// so both the priority and the order in the list affect the result.
constexpr std::uint32_t kAltPriorities[] = {1, 2, 2};

// The zone is its own reference, and its use value 2 marks it as an alternate, so it does not
// compete with the zones of row 0.
SceneObject Alternate(std::uint32_t key, std::uint32_t priority)
{
    return {.key = key,
            .model = &Cam_Zone::kModel,
            .overrides = {{"mb_Active", 1},
                          {"mi_TestShape", 0},
                          {"mi_ZoneType", 2},
                          {"mi_ZoneUsedAs", 2},
                          {"mi_Priority", priority},
                          {"mo_Reference", key}},
            .at = {0.0f, 0.0f, 0.0f},
            .messageQueue = true};
}

class CameraAlternateTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        // The alternates go into the scene description, since Placed can look them up by key only
        // after the scene is loaded.
        std::vector<SceneObject> extras;
        for (int i = 0; i < 3; ++i)
        {
            extras.push_back(Alternate(kAltKeys[i], kAltPriorities[i]));
        }
        LoadCameraScene(kAtA, {}, extras);
        cam = AI_InstanceOfObject(camera);
        zone = AI_InstanceOfObject(zoneA);
        // This flag makes zone A use its list of alternates; with the flags at 0 the choice falls
        // back to the single alternate.
        Set(zone, Cam_Zone::mi_Flags, 0x80);
        for (int i = 0; i < 3; ++i)
        {
            alt[i] = Placed(kAltKeys[i]);
            SetAt(zone, Cam_Zone::mao_AlternateCameras, i, Ref(alt[i]));
        }
        Set(cam, Camera::mb_ZoneTestsAllowed, 1);
    }
    ObjRef Choose(std::int32_t keepLast)
    {
        ObjRef out = 7;
        Cam_Zone::fno_ChooseAlternate(Ref(zoneA), &out, Ref(actor), keepLast);
        return out;
    }
    void Active(int i, bool on) { setVar<std::int32_t>(alt[i], "mb_Active", on ? 1 : 0); }

    AI_Instance* cam = nullptr;
    AI_Instance* zone = nullptr;
    OBJ_GameObject* alt[3] = {};
};

TEST_F(CameraAlternateTest, TheChoiceTakesTheFirstOfTheHighestPriority)
{
    EXPECT_EQ(Choose(0), Ref(alt[1])) << "the first listed of the two of priority 2";
    Active(1, false);
    EXPECT_EQ(Choose(0), Ref(alt[2]));
    Active(2, false);
    EXPECT_EQ(Choose(0), Ref(alt[0]));
    Active(0, false);
    // The last choice is set while no alternate is active: keepLast 0 ignores it, keepLast 1
    // returns it.
    Set(cam, Camera::mo_LastChosenAltZone, Ref(alt[2]));
    EXPECT_EQ(Choose(0), kNoObject);
    EXPECT_EQ(Choose(1), Ref(alt[2])) << "none active: the last choice, which is listed";
    // Zone B is a real zone but not in A's list, so even keepLast 1 must not return it.
    Set(cam, Camera::mo_LastChosenAltZone, Ref(zoneB));
    EXPECT_EQ(Choose(1), kNoObject) << "the last choice is not listed";
    Set(zone, Cam_Zone::mi_Flags, 0);
    Set(zone, Cam_Zone::mo_AlternateCamera, Ref(zoneC));
    EXPECT_EQ(Choose(0), Ref(zoneC)) << "without a list, the one alternate";
}

TEST_F(CameraAlternateTest, TheSwitchFollowsThePairsRelation)
{
    Set(cam, Camera::mi_SubMode, Camera::kSubAlternate);
    Set(cam, Camera::mo_CurrentZone, Ref(zoneA));
    struct Case
    {
        std::int32_t relation;
        std::int32_t ok;
        std::int32_t transition;
    };
    // Relation 0 ends with transition 1 and relation 3 with 8. Relations 2 and 5 are unknown: the
    // transition and zoom limit stay as they were and the diagnostic comes twice.
    const Case cases[] = {{0, 1, 1}, {3, 1, 8}, {2, 0, 1}, {5, 0, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.relation);
        // The relation is read from the alternate being left, alt[0], not from the one being
        // entered.
        setVar<std::int32_t>(alt[0], "mi_DefaultRelation", c.relation);
        Set(cam, Camera::mo_CurrentAltZone, Ref(alt[0]));
        // Each case starts from the same values. The limit 0.5 differs from the -1 written by an
        // accepted switch, so an untouched limit can be told apart.
        Set(cam, Camera::mi_TransitionType, 1);
        Set(cam, Camera::mf_AltZoomMinFOV, 0.5f);
        Set(cam, Camera::mb_AlternateChanged, 0);
        const int unknown = Diagnosed("Camera::fn_ChangeOfAlternate :  Unknown type of Transition");
        Camera::fn_SetAlternate(Ref(camera), Ref(alt[1]));
        // The current alternate changes even for an unknown relation; only the changed flag tells
        // the two outcomes apart.
        EXPECT_EQ(Get(cam, Camera::mo_CurrentAltZone), Ref(alt[1]));
        EXPECT_EQ(Get(cam, Camera::mb_AlternateChanged), c.ok);
        EXPECT_FLOAT_EQ(Get(cam, Camera::mf_AltZoomMinFOV), c.ok != 0 ? -1.0f : 0.5f);
        EXPECT_EQ(Get(cam, Camera::mi_TransitionType), c.transition);
        EXPECT_EQ(Diagnosed("Camera::fn_ChangeOfAlternate :  Unknown type of Transition") - unknown, c.ok != 0 ? 0 : 2);
    }
    Camera::fn_SetAlternate(Ref(camera), kNoObject);
    EXPECT_EQ(Get(cam, Camera::mo_CurrentAltZone), kNoObject);
}

TEST_F(CameraAlternateTest, TheEndOfTheFrameRechoosesOnceTheHoldTimeIsOver)
{
    Set(cam, Camera::mi_SubMode, Camera::kSubAlternate);
    Set(cam, Camera::mo_CurrentZone, Ref(zoneA));
    Set(cam, Camera::mb_ZoneChanged, 0);
    Set(cam, Camera::mf_PlayTime, 10.0f);
    // A start time of -1 means no hold is running, so the hold time of 2 given to alt[0] does not
    // delay the first choice.
    Set(cam, Camera::mf_AltStartTime, -1.0f);
    setVar<float>(alt[0], "mf_HoldTime", 2.0f);
    Set(cam, Camera::mo_CurrentAltZone, Ref(alt[0]));
    // The behaviour takes no arguments and works on the running object, so the scope has to make
    // that the camera.
    const auto endOfFrame = [&]
    {
        AI_ProcedureScope scope(camera, cam);
        Camera::bhv_end_of_frame();
    };
    endOfFrame();
    EXPECT_EQ(Get(cam, Camera::mo_CurrentAltZone), Ref(alt[1])) << "no start yet: at once";
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_AltStartTime), 10.0f);
    EXPECT_EQ(Get(cam, Camera::mo_LastChosenAltZone), Ref(alt[1]));
    EXPECT_EQ(Get(cam, Camera::mi_LastChosenAltZoneKey), var<std::int32_t>(alt[1], "mi_Key"));

    // The hold began at 10 and lasts 2. At 11 only 1 has passed, so alt[1] stays although it is
    // inactive; at 12.5 the hold is over and alt[2] is the best one still active.
    Active(1, false);
    setVar<float>(alt[1], "mf_HoldTime", 2.0f);
    Set(cam, Camera::mf_PlayTime, 11.0f);
    endOfFrame();
    EXPECT_EQ(Get(cam, Camera::mo_CurrentAltZone), Ref(alt[1])) << "within the hold time";
    Set(cam, Camera::mf_PlayTime, 12.5f);
    endOfFrame();
    EXPECT_EQ(Get(cam, Camera::mo_CurrentAltZone), Ref(alt[2]));
}

TEST_F(CameraAlternateTest, AZoomRangeOfOneFieldOfViewLooksAtTheRaisedPoint)
{
    setVar<float>(alt[0], "mf_FOV", 1.0f);
    setVar<std::int32_t>(alt[0], "mb_AllowStickInFixed", 1);
    setVar<std::int32_t>(alt[0], "mb_UseSighting", 1);
    AI_Obj_SetPosition(alt[0], {0.0f, -10.0f, 1.0f});
    Set(cam, Camera::mo_CurrentAltZone, Ref(alt[0]));
    Set(cam, Camera::mi_SubMode, Camera::kSubAlternate);
    Set(cam, Camera::mv_TargetPoint, MATH_Vector{0.0f, 0.0f, 1.0f});
    // The lower limit equals the alternate's own field of view, 1.0, so the zoom range has width 0
    // and gives nothing to divide by; the result expected is that of t = 0.
    Set(cam, Camera::mf_AltZoomMinFOV, 1.0f);
    Camera::fn_Tmp_Alternate_ComputePositionAndSight(Ref(camera), 1);
    // From (0, -10, 1) to the raised point (0, 0, 2) the way is (0, 10, 1), of length sqrt(101),
    // which gives about 0.995 in y and 0.0995 in z.
    const MATH_Vector sight = Get(cam, Camera::mv_Cand_ChosenSight);
    EXPECT_NEAR(sight.y, 10.0f / std::sqrt(101.0f), 1e-5f) << "toward the target point raised by 1: t = 0";
    EXPECT_NEAR(sight.z, 1.0f / std::sqrt(101.0f), 1e-5f);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mv_Cand_ChosenPosition).y, -10.0f);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_FreeCam_FOV), 1.0f);
}

// Pad button 6 in a zone with alternates: the transition to the alternate ends in the alternate mode at
// the first of the two priority-2 alternates; once its hold time is over the end of frame re-chooses, and
// ten seconds without input give the camera back to its zone.
TEST_F(CameraAlternateTest, ButtonSixTakesTheCameraToTheChosenAlternate)
{
    Frames(10);
    ASSERT_EQ(Get(cam, Camera::mo_CurrentZone), Ref(zoneA));
    // The button is down for one frame and released in the next, so the ten seconds without input
    // can start to run.
    PlayInput({InputFrame{.buttons = 1u << 6}, InputFrame{}});
    Frames(2);
    EXPECT_EQ(Get(cam, Camera::mi_SubMode), Camera::kSubAlternate);
    EXPECT_EQ(Get(cam, Camera::mo_CurrentAltZone), Ref(alt[1]));
    // The transition takes a number of frames not fixed here, so the loop waits for the mode's
    // function on track 2 but gives up after 120.
    for (int i = 0; i < 120 && !Track2Runs(Camera::kModeAlternateKey); ++i)
    {
        Frame();
    }
    EXPECT_TRUE(Track2Runs(Camera::kModeAlternateKey));
    EXPECT_EQ(Get(cam, Camera::mo_CurrentAltZone), Ref(alt[1]));

    // At 60 frames a second, 90 frames are 1.5 seconds, longer than the hold of 1, and the current
    // alternate is switched off so that the new choice must differ.
    setVar<float>(alt[1], "mf_HoldTime", 1.0f);
    Active(1, false);
    Frames(90);
    EXPECT_EQ(Get(cam, Camera::mo_CurrentAltZone), Ref(alt[2])) << "re-chosen after the hold time";
    // Since the alternate mode began, 90 + 480 = 570 frames or 9.5 seconds have run; the next 120
    // make 11.5, so the ten-second limit falls between the two checks.
    Frames(60 * 8);
    EXPECT_EQ(Get(cam, Camera::mi_SubMode), Camera::kSubAlternate) << "not yet ten seconds without input";
    Frames(60 * 2);
    EXPECT_NE(Get(cam, Camera::mi_SubMode), Camera::kSubAlternate) << "ten seconds without input";
}

} // namespace camera_alternate_test
