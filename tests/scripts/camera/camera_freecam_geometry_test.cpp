// The free camera's follow rules and geometry: the height modes that follow only on entry, the lock of the
// target height, the zoom weight's queries asked in order, the height curve with its empty range, and the
// initial spot taken at once when the look point sees it.
#include "scripts/camera/camera_freecam_geometry.h"
#include "scripts/camera/camera_freecam_rules.h"

#include "scripts/camera/cam_zone_vars.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/vars.h"
#include "tests/support/camera_scene.h"
#include "tests/support/fighter_models.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using namespace scripts;

namespace camera_freecam_geometry_test
{
constexpr std::uint32_t kFighterKey = 0x5C001030;
// The states the main actor answers yes to: {query id, sub-state}; and every question asked, in order.
std::set<std::pair<std::int32_t, std::int32_t>> g_states;
std::vector<std::pair<std::int32_t, std::int32_t>> g_asked;
// Logs the question before answering, so the refused ones are counted too. Both the id and the
// sub-state must match: with {0x10000004, 7} in the set, a question for {0x10000004, 1} is
// answered 0.
void AnswerStates(ObjRef, AI_Message* answer, AI_Message* request)
{
    g_asked.emplace_back(request->id, request->i1);
    answer->id = g_states.count({request->id, request->i1}) != 0 ? 1 : 0;
}
constexpr DispatchRow<Combat_Manager::CommFn> kStateRows[] = {{fighter_models::kTestFighter.key, AnswerStates}};

// Calls the rule functions directly on a loaded camera scene, with the zone, the main actor and
// the flags written by hand. The fighter is the main actor because its model has the row that logs
// and answers the questions.
class CameraFreeCamGeometryTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        LoadCameraScene(kAtA, {}, {{.key = kFighterKey, .model = &fighter_models::kTestFighter}});
        cam = AI_InstanceOfObject(camera);
        zone = AI_InstanceOfObject(zoneA);
        fighter = Placed(kFighterKey);
        Set(cam, Camera::mo_MainActor, Ref(fighter));
        Set(cam, Camera::mo_CurrentZone, Ref(zoneA));
        // Type 4 is what the tests compare with: EnteredFrom(4) enters from a zone of the same
        // type, EnteredFrom(2) from another.
        Set(zone, Cam_Zone::mi_ZoneType, 4);
        g_states.clear();
        g_asked.clear();
    }
    std::int32_t TargetFollows()
    {
        // Starts at a value that is neither yes nor no, so a call that wrote nothing would not
        // pass for either.
        std::int32_t out = -1;
        Camera::fnb_FreeCam_TargetHeightFollows(Ref(camera), &out);
        return out;
    }
    std::int32_t SightFollows()
    {
        std::int32_t out = -1;
        Camera::fnb_FreeCam_SightHeightFollows(Ref(camera), &out);
        return out;
    }
    // Zone A entered this frame from zone B of the type given.
    void EnteredFrom(std::int32_t previousType)
    {
        // The zones and the change flag stay as set here until a test writes them again; nothing
        // in this fixture ends the entry after one call.
        Set(cam, Camera::mo_PreviousZone, Ref(zoneB));
        Set(cam, Camera::mb_ZoneChanged, 1);
        Set(AI_InstanceOfObject(zoneB), Cam_Zone::mi_ZoneType, previousType);
    }

    TestRows<DispatchTable<Combat_Manager::CommFn>> rows{Combat_Manager::CommunicationTable(), kStateRows};
    AI_Instance* cam = nullptr;
    AI_Instance* zone = nullptr;
    OBJ_GameObject* fighter = nullptr;
};

// Mode 2 needs only the zone change, mode 3 also a previous zone of another type. The last row has
// another type but no change, which shows that the type alone is not enough.
TEST_F(CameraFreeCamGeometryTest, HeightModes2And3FollowOnlyOnEntry)
{
    struct Case
    {
        const char* what;
        std::int32_t mode;
        bool changed;
        std::int32_t previousType;
        std::int32_t follows;
    };
    const Case cases[] = {
        {"mode 2 on entry", 2, true, 4, 1},          {"mode 2 inside", 2, false, 4, 0},
        {"mode 3 from another type", 3, true, 2, 1}, {"mode 3 from the same type", 3, true, 4, 0},
        {"mode 3 inside", 3, false, 2, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(zone, Cam_Zone::mi_FreeCam_HeightMode, c.mode);
        EnteredFrom(c.previousType);
        // This has to follow EnteredFrom, which sets the flag to 1 each time; the other way round,
        // the cases inside the zone would run as entries.
        Set(cam, Camera::mb_ZoneChanged, c.changed ? 1 : 0);
        EXPECT_EQ(TargetFollows(), c.follows);
        EXPECT_EQ(SightFollows(), c.follows);
    }
    EXPECT_TRUE(g_asked.empty()) << "modes 2 and 3 ask the actor nothing";
}

// The three steps build on each other: the lock set by the first call is what the second one
// clears, and the jump flag and the states of the second step are still there in the third.
TEST_F(CameraFreeCamGeometryTest, AJumpWithinTheStartHeightClearsTheLockAndHoldsTheHeight)
{
    Set(zone, Cam_Zone::mi_FreeCam_HeightMode, 1);
    EXPECT_EQ(TargetFollows(), 1) << "standing, nothing holds the height";
    // Asking whether the target height follows is not a pure query: it also writes the lock.
    EXPECT_EQ(Get(cam, Camera::mb_FreeCam_HeightLock), 1) << "not crouched: the lock is set";

    Set(cam, Camera::mb_JumpWithin, 1);
    g_states = {{0x20000003, 1}, {0x20000001, 0}};
    EXPECT_EQ(TargetFollows(), 0);
    EXPECT_EQ(Get(cam, Camera::mb_FreeCam_HeightLock), 0);
    EXPECT_EQ(SightFollows(), 0);

    // The states that held the height a moment ago have not changed, so this shows that entering
    // from another type of zone goes before them.
    EnteredFrom(2);
    EXPECT_EQ(TargetFollows(), 1) << "a zone of another type was just entered";
    EXPECT_EQ(SightFollows(), 1);
}

TEST_F(CameraFreeCamGeometryTest, TheHeldStatesHoldTheTargetHeightAndClearTheLock)
{
    Set(zone, Cam_Zone::mi_FreeCam_HeightMode, 1);
    struct Case
    {
        const char* what;
        std::set<std::pair<std::int32_t, std::int32_t>> states;
        std::int32_t flags;
        std::int32_t follows;
    };
    // The two actions hold the height only together with their zone flag, 8 for 4/7 and 0x10 for
    // 4/1, while positions 1 and 2 hold it with no flag at all.
    const Case cases[] = {
        {"nothing", {}, 0, 1},
        {"action 4/7 without its zone flag", {{0x10000004, 7}}, 0, 1},
        {"action 4/7 with zone flag 8", {{0x10000004, 7}}, 8, 0},
        {"action 4/1 with zone flag 0x10", {{0x10000004, 1}}, 0x10, 0},
        {"position 2", {{0x20000002, 0}}, 0, 0},
        {"position 1", {{0x20000001, 0}}, 0, 0},
        {"crouched and unlocked holds", {{0x20000003, 2}}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_states = c.states;
        Set(zone, Cam_Zone::mi_Flags, c.flags);
        // The lock outlives a call, and the case with no state sets it. It is cleared for each
        // case so that the crouched one starts unlocked, whatever ran before it.
        Set(cam, Camera::mb_FreeCam_HeightLock, 0);
        EXPECT_EQ(TargetFollows(), c.follows);
    }
}

// The order shows in the number of questions logged: position 9/5 is the first one asked and
// action 4/2 the third, so a yes there ends the log at 1 or 3.
TEST_F(CameraFreeCamGeometryTest, TheAutoZoomWeightAsksInOrderAndStopsAtTheFirstYes)
{
    float weight = -1.0f;
    Set(cam, Camera::mo_Focus_Object, Ref(actor));
    Camera::fnf_FreeCam_GetAutoZoomWeight(Ref(camera), &weight);
    EXPECT_FLOAT_EQ(weight, 0.0f);
    EXPECT_TRUE(g_asked.empty()) << "a focus object answers before any question";
    // Left in place, the focus object would give weight 0 in every case below before a question
    // was asked.
    Set(cam, Camera::mo_Focus_Object, kNoObject);

    struct Case
    {
        const char* what;
        std::set<std::pair<std::int32_t, std::int32_t>> states;
        float weight;
        std::size_t asked;
    };
    const Case cases[] = {
        {"position 9/5", {{0x20000009, 5}}, 0.0f, 1},
        {"action 4/2", {{0x10000004, 2}}, 0.0f, 3},
        {"action 4/1", {{0x10000004, 1}}, 0.5f, 0},
        {"action 4/7", {{0x10000004, 7}}, 0.5f, 0},
        {"nothing", {}, 1.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_states = c.states;
        g_asked.clear();
        Camera::fnf_FreeCam_GetAutoZoomWeight(Ref(camera), &weight);
        EXPECT_FLOAT_EQ(weight, c.weight);
        // A count of 0 in the table means that the row does not check the number, not that nothing
        // was asked.
        if (c.asked != 0)
        {
            EXPECT_EQ(g_asked.size(), c.asked);
        }
    }
}

// The share of the way from the minimum to the maximum distance, held between 0 and 1, is raised
// to the exponent and scales the height difference. Distance 1 in the range -2 to 4 is 3 / 6 =
// 0.5, which gives 1.5 + 2.5 x 0.5 = 2.75 with exponent 1, and 1.5 + 2.5 x 0.25 = 2.125 with
// exponent 2.
TEST_F(CameraFreeCamGeometryTest, TheHeightCurveIsClampedToTheRangeAndFlatForAnEmptyOne)
{
    Set(zone, Cam_Zone::mf_FreeCam_MinDistance, -2.0f);
    Set(zone, Cam_Zone::mf_FreeCam_MaxDistance, 4.0f);
    Set(zone, Cam_Zone::mf_FreeCam_HeightAtMin, 1.5f);
    Set(zone, Cam_Zone::mf_FreeCam_HeightAtMax, 4.0f);
    struct Case
    {
        float exponent, distance, height;
    };
    const Case cases[] = {
        {1.0f, -5.0f, 1.5f}, {1.0f, -2.0f, 1.5f}, {1.0f, 1.0f, 2.75f},
        {1.0f, 4.0f, 4.0f},  {1.0f, 9.0f, 4.0f},  {2.0f, 1.0f, 1.5f + 2.5f * 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        Set(zone, Cam_Zone::mf_FreeCam_HeightExponent, c.exponent);
        float height = 0.0f;
        Camera::fnf_FreeCam_GetHeightForDistance(Ref(camera), &height, c.distance);
        EXPECT_NEAR(height, c.height, 1e-5f);
    }
    // Both ends are now -2. Distance 3 lies past the maximum, yet the result is the height at the
    // minimum and not the 4 that a distance beyond a real range gives.
    Set(zone, Cam_Zone::mf_FreeCam_MaxDistance, -2.0f);
    float height = 0.0f;
    Camera::fnf_FreeCam_GetHeightForDistance(Ref(camera), &height, 3.0f);
    EXPECT_FLOAT_EQ(height, 1.5f) << "no range: the height at the minimum, no division";
}

TEST_F(CameraFreeCamGeometryTest, AFreeFirstSpotIsTakenAtOnce)
{
    const MATH_Vector target{0.0f, 0.0f, 1.0f};
    // The direction is not a unit vector: its length is the distance wanted, so the spot is the
    // target plus this vector, raised by the height 2.5. That gives x = 0 + 9 and z = 1 + 2.5 =
    // 3.5.
    const MATH_Vector direction{9.0f, 0.0f, 0.0f};
    Set(cam, Camera::mv_MainActorHead, MATH_Vector{0.0f, 0.0f, 1.5f});
    // Step 0 stands for the first spot itself, so the start value must be a different number to
    // show that the call wrote it.
    std::int32_t step = -7;
    Camera::fn_FreeCam_FindInitialPosition(Ref(camera), &step, target, direction, 2.5f);
    EXPECT_EQ(step, 0);
    const MATH_Vector at = Get(cam, Camera::mv_Cand_ChosenPosition);
    EXPECT_FLOAT_EQ(at.x, 9.0f);
    EXPECT_FLOAT_EQ(at.y, 0.0f);
    EXPECT_FLOAT_EQ(at.z, 3.5f);
    EXPECT_EQ(Diagnosed("Camera : Initial Position Collision : Need to find a better position"), 0);
}

} // namespace camera_freecam_geometry_test
