// The camera's synchronous requests: the focus requests with their reply ids, the placement requests and
// their permission, the choice among candidates and the commit of a placement, the end of a special
// event and the delayed placement, and the slow motion whose ownership always goes back.
#include "scripts/camera/camera.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/camera_eventend.h"
#include "scripts/camera/camera_fightreaction.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_place.h"
#include "scripts/camera/camera_place_candidates.h"
#include "scripts/camera/camera_slowmotion.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/camera_scene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace camera_requests_test
{
// Sends requests to the camera as messages, or calls the steps behind them, and reads what they
// change: the answer's id, the camera's variables, the owner of the slow motion and the engine's
// time scale. A placement goes through a table of candidates, the choice of one, and a commit that
// puts it in force at once or at a later play time. fn_DelayedPlacement_Update carries out the
// late ones; fn_EndSpecialEvent takes a placement down and gives the slow motion back. No test
// here runs frames, so the play time stands still until a test sets it.
constexpr std::uint32_t kFarKey = 0x5C001031;

class CameraRequestsTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        // The combat manager is in the scene because it names the owner of the slow motion; the
        // far object at y 80 gives a focus beyond the distance limit.
        LoadCameraScene(kAtA, {},
                        {{.key = Combat_Manager::kObjectKey, .model = &Combat_Manager::kModel},
                         {.key = kFarKey, .at = {0.0f, 80.0f, 2.0f}}});
        cam = AI_InstanceOfObject(camera);
        far = Placed(kFarKey);
        Set(cam, Camera::mo_MainActor, Ref(actor));
        // Due times count from this 10: a delay of 0.8 is due at 10.8.
        Set(cam, Camera::mf_PlayTime, 10.0f);
    }
    void TearDown() override
    {
        // The time scale belongs to the engine, not to an object of the scene, so a test that
        // stops halfway through a slow motion would otherwise leave it slowed for the next one.
        AI_Time_SetTimeScale(1.0f);
        CameraScene::TearDown();
    }
    AI_Message Ask(std::int32_t id, ObjRef sender = kNoObject)
    {
        AI_Message request;
        AI_Msg_Reset(&request);
        request.id = id;
        request.sender = sender;
        AI_Message answer;
        AI_Msg_Reset(&answer);
        // A reply field that the camera left alone would still read 99, so the 0 checked later
        // shows that the reply was cleared.
        answer.f1 = 99.0f;
        Camera::fnm_ProcessRequest(Ref(camera), &answer, &request);
        return answer;
    }
    ObjRef SlowMotionOwner()
    {
        ObjRef owner = 7;
        Combat_Manager::fno_SlowMotion_GetOwner(Ref(Placed(Combat_Manager::kObjectKey)), &owner);
        return owner;
    }
    // A candidate at the position that looks at the point.
    void Candidate(int i, const MATH_Vector& at, const MATH_Vector& lookAt, std::int32_t priority)
    {
        SetAt(cam, Camera::mav_Cand_Position, i, at);
        // The table holds the look-at point relative to the spot: from (20, 10, 2) to (20, 20, 2)
        // it stores (0, 10, 0).
        SetAt(cam, Camera::mav_Cand_LookOffset, i, MATH_Vector{lookAt.x - at.x, lookAt.y - at.y, lookAt.z - at.z});
        SetAt(cam, Camera::mai_Cand_Priority, i, priority);
    }

    AI_Instance* cam = nullptr;
    OBJ_GameObject* far = nullptr;
};

TEST_F(CameraRequestsTest, FocusRequestsAnswerTheirIdAndSetTheFocus)
{
    // The camera stands at (0, -6, 2): the actor is 6 away, the far object 86.
    AI_Message reply = Ask(201, Ref(actor));
    EXPECT_EQ(reply.id, 201);
    EXPECT_FLOAT_EQ(reply.f1, 0.0f) << "the reply is whole, zeroed first";
    EXPECT_EQ(Get(cam, Camera::mo_Focus_Object), Ref(actor));
    EXPECT_EQ(Get(cam, Camera::mi_Focus_Kind), 2);
    // The distance is kept between 20 and 50: 6 becomes 20 here, and 86 becomes 50 further down.
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Focus_Distance), 20.0f) << "raised to 20";
    EXPECT_EQ(Get(cam, Camera::mb_Focus_Active), 1);

    EXPECT_EQ(Ask(221, Ref(far)).id, 221);
    EXPECT_EQ(Get(cam, Camera::mi_Focus_Kind), 4);
    EXPECT_EQ(Get(cam, Camera::mo_Focus_Object), Ref(actor)) << "a focus object is kept";
    // Measured to the far object the distance would be 50, so the 20 shows that 221 kept the old
    // one.
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Focus_Distance), 20.0f);

    // 206 ends state 3, which 205 sets; after 201 the state is already 1 and stays there.
    EXPECT_EQ(Ask(206).id, 206);
    EXPECT_EQ(Get(cam, Camera::mi_Focus_State), 1) << "206 after 201 changes nothing";
    EXPECT_EQ(Ask(202).id, 202);
    EXPECT_EQ(Get(cam, Camera::mo_Focus_Object), kNoObject);
    EXPECT_EQ(Get(cam, Camera::mb_Focus_Active), 0);

    Ask(201, Ref(far));
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Focus_Distance), 50.0f) << "limited to 50";
    Ask(222);
    EXPECT_EQ(Get(cam, Camera::mo_Focus_Object), kNoObject);

    Ask(205, Ref(far));
    EXPECT_EQ(Get(cam, Camera::mi_Focus_State), 3);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mv_Focus_Position).y, 80.0f);
    Ask(206);
    EXPECT_EQ(Get(cam, Camera::mi_Focus_State), 1) << "206 after 205 ends the close focus";
    Ask(213);
    EXPECT_EQ(Get(cam, Camera::mi_Focus_State), 4);
    Ask(214);
    EXPECT_EQ(Get(cam, Camera::mi_Focus_State), 1);

    EXPECT_EQ(Ask(300).id, 300) << "any id of the focus range gets its id back";
    // Lowered first, so that the 1 at the end must come from request 100. That id is passed on to
    // the fight events, which may also turn an id down, as they do with 20.
    Set(cam, Camera::mb_Fight_Event100, 0);
    for (std::int32_t id : {1000, 1001})
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(Ask(id, Ref(actor)).id, Camera::kUnhandledAnswer);
    }
    EXPECT_EQ(Ask(20).id, Camera::kUnhandledAnswer) << "an event the camera does not take";
    Ask(100);
    EXPECT_EQ(Get(cam, Camera::mb_Fight_Event100), 1) << "other ids are fight events";
}

TEST_F(CameraRequestsTest, APlacementRequestIsAllowedOnlyWhileTheMainActorIsCalm)
{
    Set(cam, Camera::mb_DynamicPlacements, 1);
    Set(cam, Camera::mv_Request_Position, MATH_Vector{});
    // The limit is 1.5, itself still allowed: 1.6 is refused here and 1.5 passes below. A refusal
    // answers id 0 and leaves the placement kind as it was.
    Set(cam, Camera::mf_MainActorSpeed, 1.6f);
    EXPECT_EQ(Ask(410).id, 0) << "running";
    EXPECT_EQ(Get(cam, Camera::mi_Place_Kind), 0) << "nothing built";
    EXPECT_EQ(Ask(411).id, 0) << "no placement in force";

    Set(cam, Camera::mf_MainActorSpeed, 1.5f);
    EXPECT_EQ(Ask(410).id, 410);
    EXPECT_EQ(Get(cam, Camera::mi_Place_Kind), 6);
    EXPECT_EQ(Get(cam, Camera::mb_Place_Active), 1);
    EXPECT_EQ(Get(cam, Camera::mb_Place_Static), 1);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Place_Focal), 1.4f);
    // Four spots 1.6 to 1.8 round the asked point, the nearest clear one to the camera chosen.
    const MATH_Vector placed = Get(cam, Camera::mv_Place_Position);
    EXPECT_FLOAT_EQ(placed.x, Get(cam, Camera::mv_Cand_ChosenPosition).x);
    EXPECT_GE(placed.z, 1.0f);
    EXPECT_LE(placed.z, 2.0f);
    // 410 is refused while a placement is in force, so 411 has to end the first one before another
    // can be asked for.
    EXPECT_EQ(Ask(410).id, 0) << "no commit over a placement in force";

    EXPECT_EQ(Ask(411).id, 411);
    EXPECT_EQ(Get(cam, Camera::mb_Place_Active), 0);
    // An ended placement leaves kind 1, while a camera that has placed nothing yet reads 0; the
    // time of -1 says that nothing is due.
    EXPECT_EQ(Get(cam, Camera::mi_Place_Kind), 1);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Place_Time), -1.0f);

    // The speed is still 1.5 and no placement is in force, so the refusal comes from the foe count
    // alone.
    Set(cam, Camera::mi_Fight_FoeCount, 1);
    EXPECT_EQ(Ask(410).id, 0) << "a framed fight";
}

TEST_F(CameraRequestsTest, Request204SlowsTimeAndSchedulesTheFocusShot)
{
    Set(cam, Camera::mb_DynamicPlacements, 1);
    // The slow motion can start only while this flag is 1; the request lowers it and makes the
    // camera the owner.
    Set(cam, Camera::mb_SlowMo_Free, 1);
    EXPECT_EQ(Ask(204).id, 204);
    EXPECT_EQ(Get(cam, Camera::mb_SlowMo_Free), 0);
    EXPECT_EQ(Get(cam, Camera::mi_SlowMo_Kind), 3);
    EXPECT_EQ(SlowMotionOwner(), Ref(camera));
    EXPECT_EQ(Get(cam, Camera::mi_Place_Kind), 51);
    EXPECT_EQ(Get(cam, Camera::mb_Place_Active), 0);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Place_Time), 10.8f);

    Camera::fn_DelayedPlacement_Update(Ref(camera));
    EXPECT_EQ(Get(cam, Camera::mi_Place_Kind), 51) << "not yet";
    // Reaching the due time exactly is enough: the update at 10 changed nothing, this one at 10.8
    // acts.
    Set(cam, Camera::mf_PlayTime, 10.8f);
    Camera::fn_DelayedPlacement_Update(Ref(camera));
    // Without a focus object the shot has no candidate: the special event ends, and its slow motion goes
    // back.
    EXPECT_EQ(Get(cam, Camera::mi_Place_Kind), 1);
    EXPECT_EQ(Get(cam, Camera::mb_SlowMo_Free), 1);
    EXPECT_EQ(Get(cam, Camera::mi_SlowMo_Kind), 1);
    EXPECT_EQ(SlowMotionOwner(), kNoObject);
    EXPECT_FLOAT_EQ(AI_Time_GetTimeScale(), 1.0f);
}

// Request 207 asks for a cut to a high shot behind the focus along the asked sight: one spot 7.2 above
// the focus and 3 back, looking down that sight; without a focus nothing is found, and the close focus
// ends either way.
TEST_F(CameraRequestsTest, Request207CutsToAShotBehindTheFocus)
{
    Set(cam, Camera::mb_DynamicPlacements, 1);
    // With nothing found the chosen position reads this place, which is why the round without a
    // focus expects a y of 2.
    Set(cam, Camera::mv_MainActorPosition, MATH_Vector{1.0f, 2.0f, 0.5f});
    Set(cam, Camera::mf_Cand_Roll, 0.0f);
    // The round without a focus comes first: the other one leaves a placement in force and kind
    // 52, where this one expects 0 for both.
    for (const bool focus : {false, true})
    {
        SCOPED_TRACE(focus ? "a focus" : "none");
        Ask(205, focus ? Ref(far) : kNoObject);
        // Built by hand because Ask has no argument for the sight that this request carries in
        // vec2.
        AI_Message request;
        AI_Msg_Reset(&request);
        request.id = 207;
        request.vec2 = {0.0f, 1.0f, 0.0f};
        AI_Message reply;
        Camera::fnm_ProcessRequest(Ref(camera), &reply, &request);
        EXPECT_EQ(reply.id, 207);
        EXPECT_EQ(Get(cam, Camera::mi_Focus_State), 1);
        EXPECT_EQ(Get(cam, Camera::mb_Place_Active), focus ? 1 : 0) << "a cut, in force at once";
        EXPECT_EQ(Get(cam, Camera::mi_Place_Kind), focus ? 52 : 0);
        if (!focus)
        {
            EXPECT_FLOAT_EQ(Get(cam, Camera::mv_Cand_ChosenPosition).y, 2.0f) << "the main actor's place, untouched";
            continue;
        }
        // From the focus at (0, 80, 2), 3 back along y gives 77 and 7.2 up gives a z of 9.2.
        const MATH_Vector at = Get(cam, Camera::mv_Place_Position);
        EXPECT_FLOAT_EQ(at.x, 0.0f);
        EXPECT_FLOAT_EQ(at.y, 77.0f) << "3 back from the focus at 80";
        EXPECT_FLOAT_EQ(at.z, 9.2f);
        const MATH_Vector sight = Get(cam, Camera::mv_Place_Sight);
        // The ratio holds whatever the length of the sight: it drops 0.4 for 1 forward.
        EXPECT_NEAR(sight.z / sight.y, -0.4f, 1e-5f) << "down the asked sight";
        EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Place_Focal), 0.0f) << "0: the shot keeps the current view";
        EXPECT_EQ(Get(cam, Camera::mb_Place_Static), 0);
    }
}

TEST_F(CameraRequestsTest, TheDelayedFocusShotTakesTheChosenCandidate)
{
    Set(cam, Camera::mb_DynamicPlacements, 1);
    Set(cam, Camera::mo_Focus_Object, Ref(far));
    std::int32_t ok = 0;
    // This commit takes a kind and a delay but no position. It is due at 10.5, and the spot is
    // sought by the update that finds it due, so the focus must still be set then.
    Camera::fn_Place_CommitDirect(Ref(camera), &ok, 51, 0.5f);
    EXPECT_EQ(ok, 1);
    Set(cam, Camera::mf_PlayTime, 11.0f);
    Camera::fn_DelayedPlacement_Update(Ref(camera));
    EXPECT_EQ(Get(cam, Camera::mb_Place_Active), 1);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Place_Time), -1.0f);
    // High above the focus at (0, 80, 2), 3.4 to 3.7 out, one of the two spots 15 degrees off its facing.
    const MATH_Vector at = Get(cam, Camera::mv_Place_Position);
    EXPECT_FLOAT_EQ(at.z, 9.0f);
    // Distance in the plane only; the height is checked by itself, 7 above the focus at 2.
    const float out = std::hypot(at.x, at.y - 80.0f);
    EXPECT_GE(out, 3.4f);
    EXPECT_LE(out, 3.7f);
    EXPECT_EQ(GetAt(cam, Camera::mai_Cand_Priority, Get(cam, Camera::mi_Place_ChosenIndex)), 1);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Place_Focal), 1.6f);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Place_TimeScale), 0.2f);
    EXPECT_EQ(Get(cam, Camera::mb_Place_Static), 0);

    // The first shot is still in force and has to be taken down, so that kind 52 starts with no
    // placement active.
    Camera::fn_EndSpecialEvent(Ref(camera));
    Camera::fn_Place_CommitDirect(Ref(camera), &ok, 52, 0.5f);
    Set(cam, Camera::mf_PlayTime, 12.0f);
    Camera::fn_DelayedPlacement_Update(Ref(camera));
    EXPECT_EQ(Get(cam, Camera::mi_Place_Kind), 1) << "only kind 51 is built; another ends the event";
    EXPECT_EQ(Get(cam, Camera::mb_Place_Active), 0);
}

TEST_F(CameraRequestsTest, ACommitIsTimedByItsDelayAndRolledAboutTheSight)
{
    std::int32_t ok = 1;
    Set(cam, Camera::mb_DynamicPlacements, 0);
    Camera::fn_Place_Commit(Ref(camera), &ok, 31, {1, 1, 1}, {0, 1, 0}, 0.0f, 1.6f, 0.5f, -1.0f, 1);
    EXPECT_EQ(ok, 0) << "dynamic placements are off";
    Set(cam, Camera::mb_DynamicPlacements, 1);
    // A delay above 0 leaves the placement waiting: 10 + 0.8 = 10.8, not in force yet. The delay
    // of 0 further down puts it in force at once, with the time at 10.
    Camera::fn_Place_Commit(Ref(camera), &ok, 31, {1, 1, 1}, {0, 1, 0}, 1.5707964f, 1.6f, 0.5f, 0.8f, 1);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Get(cam, Camera::mb_Place_Active), 0);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Place_Time), 10.8f);
    const MATH_Vector up = Get(cam, Camera::mv_Place_Up);
    // For the sight (0, 1, 0) the axis is (0, -1, 0). Its cross product with (0, 0, 1) is (-1, 0,
    // 0), which is where a quarter turn takes the up vector.
    EXPECT_NEAR(up.x, -1.0f, 1e-5f) << "(0, 0, 1) turned a quarter about -sight";
    EXPECT_NEAR(up.z, 0.0f, 1e-5f);
    Camera::fn_EndSpecialEvent(Ref(camera));

    Camera::fn_Place_Commit(Ref(camera), &ok, 6, {1, 1, 1}, {0.6f, 0.8f, 0}, 0.0f, 1.4f, -1.0f, 0.0f, 0);
    EXPECT_EQ(Get(cam, Camera::mb_Place_Active), 1);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Place_Time), 10.0f);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mv_Place_Up).z, 1.0f) << "no roll: up whatever the sight";
    std::int32_t running = 0;
    Camera::fnb_IsASpecialCutRunning(Ref(camera), &running);
    EXPECT_EQ(running, 1) << "from the commit on";
}

TEST_F(CameraRequestsTest, TheChoiceTakesTheHighestPriorityThenTheNearerThenTheLowerIndex)
{
    std::int32_t ok = 1;
    // 30 is the number of entries tested, and the last argument is an index to leave out, -1 for
    // none.
    Camera::fn_Place_ChooseCandidate(Ref(camera), &ok, 31, kNoObject, 30, 0, 0, -1);
    EXPECT_EQ(ok, 0) << "an empty table";

    const MATH_Vector look{20.0f, 20.0f, 2.0f};
    // From the camera at (0, -6, 2), spot 0 is 25.6 away and spot 1 is 28.3. Both have priority 5,
    // so the distance decides between them. Spot 2 loses by its priority of 3, and spot 3, with
    // the highest priority, stands 0.05 from its look-at point and drops out.
    Candidate(0, {20.0f, 10.0f, 2.0f}, look, 5);
    Candidate(1, {20.0f, 14.0f, 2.0f}, look, 5);
    Candidate(2, {10.0f, 20.0f, 2.0f}, look, 3);
    Candidate(3, {20.0f, 19.95f, 2.0f}, look, 9);
    Camera::fn_Place_ChooseCandidate(Ref(camera), &ok, 31, kNoObject, 30, 0, 0, -1);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Get(cam, Camera::mi_Place_ChosenIndex), 0) << "index 3 is too near its look-at point; 0 is nearer";
    const MATH_Vector sight = Get(cam, Camera::mv_Cand_ChosenSight);
    EXPECT_NEAR(sight.y, 1.0f, 1e-6f);

    Camera::fn_Place_ChooseCandidate(Ref(camera), &ok, 31, kNoObject, 30, 0, 0, 0);
    EXPECT_EQ(Get(cam, Camera::mi_Place_ChosenIndex), 1) << "index 0 skipped";
    Candidate(4, {20.0f, 10.0f, 2.0f}, look, 5);
    Camera::fn_Place_ChooseCandidate(Ref(camera), &ok, 31, kNoObject, 30, 0, 0, -1);
    EXPECT_EQ(Get(cam, Camera::mi_Place_ChosenIndex), 0) << "an exact tie keeps the lower index";
    // Spot 4 has the same priority as spot 1 and is nearer, so it would win if it were tested. The
    // count of 2 leaves indices 0 and 1, and 0 is skipped.
    Camera::fn_Place_ChooseCandidate(Ref(camera), &ok, 31, kNoObject, 2, 0, 0, 0);
    EXPECT_EQ(Get(cam, Camera::mi_Place_ChosenIndex), 1) << "the count bounds the entries tested";
}

// Kind 2 lays out indices 0, 2, 3 and 4 round another actor than the main actor, all twelve (but those the
// player's value F rules out) round the main actor, and never takes the last chosen index.
TEST_F(CameraRequestsTest, ACloseShotLaysOutItsSpotsByTheActor)
{
    std::int32_t ok = 7;
    Camera::fn_Place_BuildCandidates(Ref(camera), &ok, 2, kNoObject, kNoObject);
    EXPECT_EQ(ok, 0) << "no target";
    // Lists the indices a build has filled. An entry counts by a position off zero or by a ray
    // origin with a height, so a spot whose position reads zero can still show up.
    const auto laid = [&]
    {
        std::vector<int> out;
        for (int i = 0; i < Camera::kCandidates; ++i)
        {
            const MATH_Vector at = GetAt(cam, Camera::mav_Cand_Position, i);
            const MATH_Vector origin = GetAt(cam, Camera::mav_Cand_RayOrigin, i);
            if (at.x != 0.0f || at.y != 0.0f || at.z != 0.0f || origin.z != 0.0f)
            {
                out.push_back(i);
            }
        }
        return out;
    };
    // 3 is one of the four indices laid out round the far object, so leaving it out is really put
    // to the test.
    Set(cam, Camera::mi_Place_ChosenIndex, 3);
    Camera::fn_Place_BuildCandidates(Ref(camera), &ok, 2, Ref(far), kNoObject);
    EXPECT_EQ(laid(), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(ok, 1);
    EXPECT_NE(Get(cam, Camera::mi_Place_ChosenIndex), 3) << "the last chosen index is skipped";
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Place_Focal), 1.4f);
    const float roll = Get(cam, Camera::mf_Cand_Roll);
    EXPECT_TRUE(roll >= -0.2f && roll <= 0.2f);
    // The fixture made this actor the main actor, which opens all twelve spots.
    Camera::fn_Place_BuildCandidates(Ref(camera), &ok, 2, Ref(actor), kNoObject);
    EXPECT_EQ(laid().size(), 12u);
}

TEST_F(CameraRequestsTest, EndingAFightPlacementEndsItsReactionOnceAndGivesTheSlowMotionBack)
{
    Set(cam, Camera::mb_DynamicPlacements, 1);
    Set(cam, Camera::mb_SlowMo_Free, 1);
    std::int32_t ok = 0;
    Camera::fnb_SlowMotion_Start(Ref(camera), &ok, 0.5f, 3);
    ASSERT_EQ(ok, 1);
    EXPECT_FLOAT_EQ(AI_Time_GetTimeScale(), 0.5f);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_SlowMo_LastStartTime), 10.0f);
    // The first start lowered the free flag, so a second one is refused even with the same scale
    // and kind.
    Camera::fnb_SlowMotion_Start(Ref(camera), &ok, 0.5f, 3);
    EXPECT_EQ(ok, 0) << "one slow motion at a time";
    Camera::fn_Place_Commit(Ref(camera), &ok, 31, {1, 1, 1}, {0, 1, 0}, 0.0f, 1.6f, 0.5f, -1.0f, 1);
    // The event is written by hand in place of a real reaction, so that the end has a kind and an
    // object to clear.
    Set(cam, Camera::mi_Fight_EventKind, 72);
    Set(cam, Camera::mo_Fight_EventObject, Ref(far));

    Camera::fn_EndSpecialEvent(Ref(camera));
    EXPECT_EQ(Get(cam, Camera::mi_Place_Kind), 1);
    EXPECT_EQ(Get(cam, Camera::mb_Place_Active), 0);
    EXPECT_EQ(Get(cam, Camera::mi_Fight_EventKind), -3);
    EXPECT_EQ(Get(cam, Camera::mo_Fight_EventObject), kNoObject);
    // Giving the slow motion back touches four places: the free flag, the owner held by the combat
    // manager, the engine's time scale and the camera's own record of it. A flag left at 0 would
    // refuse the next slow motion.
    EXPECT_EQ(Get(cam, Camera::mb_SlowMo_Free), 1);
    EXPECT_EQ(SlowMotionOwner(), kNoObject);
    EXPECT_FLOAT_EQ(AI_Time_GetTimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_SlowMo_TimeScale), -1.0f);
}

} // namespace camera_requests_test
