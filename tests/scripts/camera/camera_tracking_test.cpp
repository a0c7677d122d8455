// The camera's sample of the main actor: the speed's limited rise and a paused frame, the jump flags,
// the hang that a sub-action code rules out, and the combat state's changes handed to the fight events.
#include "scripts/camera/camera_tracking.h"

#include "engine/ai/aiglobals.h"
#include "engine/world/hierarchy.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/fighter_models.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

using namespace scripts;

namespace camera_tracking_test
{
// The states the main actor answers yes to: {query id, sub-state}; sub-state 0 answers any.
std::set<std::pair<std::int32_t, std::int32_t>> g_states;
// Runs the camera's update of its main actor and checks what it derives from position, action
// state and combat code. The update asks the actor about its states through a communication table;
// for the test fighter this function answers from g_states, once a test has put kStateRows into
// the table. The player's model is asked instead where a hang is tested, and the combat code comes
// from the manager's storage. Results stay in the camera's variables between updates, so the order
// of updates within a test matters.
void AnswerStates(ObjRef, AI_Message* answer, AI_Message* request)
{
    // The answer is 1 when the set holds exactly this pair of query id and i1, otherwise 0.
    answer->id = g_states.count({request->id, request->i1}) != 0 ? 1 : 0;
}
constexpr DispatchRow<Combat_Manager::CommFn> kStateRows[] = {{fighter_models::kTestFighter.key, AnswerStates}};

class CameraTrackingTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&Camera::kModel, &fighter_models::kTestFighter, &Combat_Manager::kModel, &Talvan::kModel},
                  {Combat_Manager::kObjectKey});
        OBJ_GameObject* managerObject = Actor(Combat_Manager::kModel, false);
        manager = RefOf(managerObject);
        MapObject(Combat_Manager::kObjectKey, managerObject);
        main = Actor(fighter_models::kTestFighter, false);
        // The main actor is entered twice, in global slot 0 and in the camera's own variable; a
        // test that changes the actor has to change both.
        AI_Glob_SetObject(main, 0);
        cameraObject = Actor(Camera::kModel, false);
        camera = RefOf(cameraObject);
        self = AI_InstanceOfObject(cameraObject);
        Set(self, Camera::mo_MainActor, RefOf(main));
        Set(self, Camera::mf_RealFrameTime, 1.0f / 60.0f);
        // The set is a namespace variable and outlives a test, so the pairs of an earlier one have
        // to go.
        g_states.clear();
    }
    void TearDown() override
    {
        // Slot 0 is emptied before the base fixture ends the scene, so that it does not keep
        // pointing at this test's actor.
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
    void MoveMain(const MATH_Vector& at) { OBJ_SetMatrixTranslation(main, &at); }
    void StoreCombatCode(float code)
    {
        AI_Message stored;
        AI_Msg_Reset(&stored);
        stored.id = 1;
        // The code travels as a float in vec1.x, which is why a test can store a fraction such as
        // 2.6.
        stored.vec1.x = code;
        Combat_Manager::fn_CommunicationStorage_Set(manager, 0, stored);
    }

    ObjRef manager = kNoObject;
    OBJ_GameObject* main = nullptr;
    OBJ_GameObject* cameraObject = nullptr;
    ObjRef camera = kNoObject;
    AI_Instance* self = nullptr;
};

TEST_F(CameraTrackingTest, TheSpeedRisesAtMostTwicePerSecondAndAPausedFrameKeepsIt)
{
    TestRows rows(Combat_Manager::CommunicationTable(), kStateRows);
    Set(self, Camera::mb_FirstFrame, 1);
    Camera::fn_UpdateMainActorInfo(camera);
    EXPECT_FLOAT_EQ(Get(self, Camera::mf_MainActorSpeed), 0.0f);
    Set(self, Camera::mb_FirstFrame, 0);
    // Ten units in 1/60 s would be a speed of 600; limited to a rise of 2 per second, one frame
    // from 0 allows 2 / 60, about 0.033.
    MoveMain({10.0f, 0.0f, 0.0f});
    Camera::fn_UpdateMainActorInfo(camera);
    const float speed = Get(self, Camera::mf_MainActorSpeed);
    EXPECT_NEAR(speed, 2.0f / 60.0f, 1e-6f) << "a 10-unit teleport";
    EXPECT_FLOAT_EQ(Get(self, Camera::mv_MainActorPrevPosition).x, 0.0f);
    EXPECT_FLOAT_EQ(Get(self, Camera::mv_MainActorPosition).x, 10.0f);

    Set(self, Camera::mf_RealFrameTime, 0.0f);
    // The actor moves during the paused frame too, so a distance divided by a time of 0 would show
    // up as an infinite speed.
    MoveMain({20.0f, 0.0f, 0.0f});
    Camera::fn_UpdateMainActorInfo(camera);
    EXPECT_FLOAT_EQ(Get(self, Camera::mf_MainActorSpeed), speed) << "no division by a frame of 0";
    Set(self, Camera::mf_RealFrameTime, 1.0f / 60.0f);
    Camera::fn_UpdateMainActorInfo(camera);
    EXPECT_TRUE(std::isfinite(Get(self, Camera::mf_MainActorSpeed)));
}

TEST_F(CameraTrackingTest, AJumpMarksATargetWithinOnePointSevenOfItsStartOrBelowIt)
{
    TestRows rows(Combat_Manager::CommunicationTable(), kStateRows);
    // This pair makes the update see a jump; without it no start time or height would be stored.
    g_states = {{0x10000002, 1}};
    Set(self, Camera::mf_PlayTime, 5.0f);
    Camera::fn_UpdateMainActorInfo(camera);
    // The cases below measure from this start height of 0, so the test stops here if it was not
    // stored.
    ASSERT_FLOAT_EQ(Get(self, Camera::mf_JumpStartTime), 5.0f);
    ASSERT_FLOAT_EQ(Get(self, Camera::mf_JumpStartHeight), 0.0f);
    struct Case
    {
        float z;
        std::int32_t within;
        std::int32_t below;
    };
    // The limits are inclusive at both ends: 0 and 1.7 above the start are within, 1.71 is too
    // high, and -0.1 is below the start and therefore not within.
    for (const Case c : {Case{1.7f, 1, 0}, Case{1.71f, 0, 0}, Case{-0.1f, 0, 1}, Case{0.0f, 1, 0}})
    {
        SCOPED_TRACE(c.z);
        Set(self, Camera::mv_TargetPoint, MATH_Vector{0.0f, 0.0f, c.z});
        Camera::fn_UpdateMainActorInfo(camera);
        EXPECT_EQ(Get(self, Camera::mb_JumpWithin), c.within);
        EXPECT_EQ(Get(self, Camera::mb_JumpBelowStart), c.below);
    }
    g_states.clear();
    Camera::fn_UpdateMainActorInfo(camera);
    EXPECT_FLOAT_EQ(Get(self, Camera::mf_JumpStartTime), -1.0f) << "the jump is over";
    // The last target, at height 0, would still be within, so the 0 here comes from the end of the
    // jump.
    EXPECT_EQ(Get(self, Camera::mb_JumpWithin), 0);
}

TEST_F(CameraTrackingTest, ASubActionCodeOfSixteenIsNoHang)
{
    // The main actor is the player's block (his behaviours stopped), hanging: action 4, sub-state 3.
    main = QuietActor(Talvan::kModel);
    // SetUp entered the test fighter in both places, so the player replaces it in the slot and in
    // the camera's variable.
    AI_Glob_SetObject(main, 0);
    Set(self, Camera::mo_MainActor, RefOf(main));
    setVar<std::int32_t>(main, "mi_CommAction", 4);
    setVar<std::int32_t>(main, "mi_CommActionParam", 3);
    Set(self, Camera::mf_PlayTime, 2.0f);
    std::int32_t hangs = 0;
    Camera::fnb_MainActor_IsAction4Sub3(camera, &hangs);
    EXPECT_EQ(hangs, 1);
    Camera::fn_UpdateMainActorInfo(camera);
    EXPECT_FLOAT_EQ(Get(self, Camera::mf_HangStartTime), 2.0f);
    // The head point is at height 0.5 in a hang and at 1.2 once code 16 rules the hang out.
    EXPECT_NEAR(Get(self, Camera::mv_MainActorHead).z, 0.5f, 1e-6f);
    setVar<std::int32_t>(main, "mi_LedgeKind", 16); // a bar
    // The variable still holds 1 from the first query, so a 0 proves that this query wrote its
    // answer.
    Camera::fnb_MainActor_IsAction4Sub3(camera, &hangs);
    EXPECT_EQ(hangs, 0);
    Camera::fn_UpdateMainActorInfo(camera);
    EXPECT_FLOAT_EQ(Get(self, Camera::mf_HangStartTime), -1.0f);
    EXPECT_NEAR(Get(self, Camera::mv_MainActorHead).z, 1.2f, 1e-6f);
}

// 2.6 rounds to 3; a change from framed code 8 to framed code 10 hands over 413, which ramps the running
// slow motion of the 412 that entered code 8 back to 1, then 412.
TEST_F(CameraTrackingTest, TheCombatStateChangesGoToTheFightEventsLeftFirst)
{
    // The nearest whole number is taken; cutting off the fraction would give 2.
    StoreCombatCode(2.6f);
    Camera::fn_UpdateMainActorInfo(camera);
    EXPECT_EQ(Get(self, Camera::mi_CombatCommState), 3);
    StoreCombatCode(8.0f);
    // This update makes 8 the last known state. The reaction's variables are set only after it, so
    // that it cannot change them, and the next update then sees the change from 8 to 10.
    Camera::fn_UpdateMainActorInfo(camera);
    Set(self, Camera::mi_Fight_EventKind, 412);
    Set(self, Camera::mi_SlowMo_Kind, Camera::kSlowMoState);
    Set(self, Camera::mb_SlowMo_Free, 0);
    Set(self, Camera::mf_SlowMo_TimeScale, 0.1f);
    StoreCombatCode(10.0f);
    Camera::fn_UpdateMainActorInfo(camera);
    EXPECT_EQ(Get(self, Camera::mi_Fight_EventKind), -2) << "413 ended the state reaction";
    EXPECT_EQ(Get(self, Camera::mb_SlowMo_Ramping), 1);
    EXPECT_FLOAT_EQ(Get(self, Camera::mf_SlowMo_RampRate), 0.8f);
    EXPECT_EQ(Get(self, Camera::mb_FramingActive), 0);
}

} // namespace camera_tracking_test
