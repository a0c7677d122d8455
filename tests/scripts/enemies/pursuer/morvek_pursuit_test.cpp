// The pursuit behaviour over a line of nodes 10 apart (walk links A-B .. E-F) that a manager follows: the
// walk's animation speed by the target's lead, the dashes by the distance left, the timed run that ends
// when the target is far ahead, the grab, and the end when the target no longer answers alive; the stuck
// test by the camera's answers; the action change's hooks.
#include "tests/scripts/enemies/pursuer/morvek_fixture.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/base/engclock.h"
#include "engine/gfx/effectscript.h"
#include "engine/world/worldload.h"
#include "pc/render/renderoptions.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/netmanager.h"
#include "scripts/enemies/pursuer/morvek_actions.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/enemies/pursuer/morvekmanager.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/keycache.h"
#include "tests/support/fighter_models.h"
#include "tests/support/link_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

namespace morvek_pursuit_test
{
using namespace morvek_fixture;
namespace MM = scripts::MorvekManager;

// The question the rows in g_answers are asked with; a row for it with argument 0 stands for a
// living target, and taking the row away ends the pursuit.
constexpr std::int32_t kAlive = 0x40000001;

// Six nodes A to F stand on the x axis and the Morvek is placed in the middle of the pursuit on
// link A-B. Tests set the fields they care about and run single turns by hand, so a result comes
// from one known call and not from a whole run of frames.
class MorvekPursuitTest : public MorvekTest
{
protected:
    void SetUp() override
    {
        // The models and the camera's key go into the lists before the base set-up runs, so that
        // they are there when it opens the scene.
        extraModels.push_back(&MM::kModel);
        extraModels.push_back(&scripts::NetManager::kModel);
        extraModels.push_back(&scripts::Camera::kModel);
        extraKeys.push_back(scripts::Camera::kObjectKey);
        MorvekTest::SetUp();
        // The visited table is paired with WOR_FreeVisitedTable in TearDown.
        WOR_InitVisitedTable();
        g_answers = {{{kAlive, 0}, 0}};
        // The camera object answers through the test's rows; its cut flag and speed value are its own words.
        camera = Actor(scripts::Camera::kModel, false);
        MapObject(scripts::Camera::kObjectKey, camera);
        Online();
        managerObject = Actor(MM::kModel, false);
        OBJ_GameObject* holder = Actor(scripts::NetManager::kModel, false);
        // The object that carries the network is also node A, so nodes[0] is an actor while the
        // five others, at x = 10 to 50, are made by NetNode. TearDown relies on this split.
        nodes = {holder};
        for (int i = 1; i < 6; ++i)
        {
            nodes.push_back(NetNode(10.0f * static_cast<float>(i), 0.0f, 0.0f));
        }
        network = NetNewNetwork(holder);
        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            // A node links to its successor alone, by a link of type 1, so there is one way to go.
            // F gets an empty list and the line ends there.
            std::vector<NetLink> out;
            if (i + 1 < nodes.size())
            {
                out.push_back({nodes[i + 1], 0.0f, 1});
            }
            NetSetLinks(nodes[i], {{network, out}});
        }
        // The holder is initialised only after its network has all nodes and links, so its set-up
        // meets a finished line.
        AI_RaiseEvent(holder, kEventInit);
        target = Actor(fighter_models::kTestFighter, false);
        // The manager and the Morvek hold separate copies of the place on the line. Both are set
        // to current A and next B here; with the two out of step the manager would guide the
        // Morvek along another link than the one it believes it is on.
        AI_Instance* mm = AI_InstanceOfObject(managerObject);
        Set(mm, MM::mo_Network_Root, Node(0));
        Set(mm, MM::mo_Network_CurrentNode, Node(0));
        Set(mm, MM::mo_Network_NextNode, Node(1));
        Set(mm, MM::mo_ACT_Morvek_Target, RefOf(target));
        Set(mm, MM::mo_ACT_Morvek, morvek);
        AI_Instance* m = Block();
        Set(m, M::mo_NetManager, RefOf(managerObject));
        Set(m, M::V<scripts::ObjRef>("mo_Node_Current"), Node(0));
        Set(m, M::V<scripts::ObjRef>("mo_Node_Next"), Node(1));
        Set(m, M::V<scripts::ObjRef>("mo_Segment_Start"), Node(0));
        Set(m, M::V<scripts::ObjRef>("mo_Segment_End"), Node(1));
        Set(m, M::V<std::int32_t>("mi_Link_Type"), 1);
        M::fn_SetTarget(morvek, RefOf(target));
        // The actions the pursuit tests start from or expect. A test that needs others, such as
        // 13, 19 or 20, defines them itself.
        for (std::uint16_t action : {4, 25, 31, 32, 33, 38, 39, 51, 133, 137})
        {
            kit->Define(action);
        }
    }
    // Undoes the set-up from the top down: nodes, the network's memory, the visited table, then
    // the base. The loop starts at 1 because node 0 is an actor of the fixture and not a NetNode.
    void TearDown() override
    {
        for (std::size_t i = 1; i < nodes.size(); ++i)
        {
            OBJ_GameObject_Remove(nodes[i], 0);
        }
        MEM_Free(network);
        WOR_FreeVisitedTable();
        MorvekTest::TearDown();
    }
    scripts::ObjRef Node(int i) const { return RefOf(nodes[static_cast<std::size_t>(i)]); }
    // The Morvek on the line at x looking along the sight, the target at tx, one turn of the pursuit.
    void Pursue(std::int32_t state, float x, MATH_Vector sight, float tx)
    {
        AI_Obj_SetPosition(morvekObject, {x, 0.0f, 0.0f});
        AI_Obj_SetSightAndUp(morvekObject, sight, {0.0f, 0.0f, 1.0f});
        AI_Obj_SetPosition(target, {tx, 0.0f, 0.0f});
        M::fn_Navigation_UpdateState(morvek);
        M::fn_SetTarget(morvek, RefOf(target));
        Set(Block(), M::mi_State, state);
        // The behaviour takes no arguments and finds its object and variables through these two
        // globals, so they must be set before a direct call.
        AI_CurObject = morvekObject;
        AI_CurInstance = Block();
        M::bhv_Pursuit();
    }
    std::int32_t State() { return Get(Block(), M::mi_State); }

    OBJ_GameObject* managerObject = nullptr;
    OBJ_GameObject* camera = nullptr;
    OBJ_GameObject* target = nullptr;
    std::vector<OBJ_GameObject*> nodes;
    LST_Pair* network = nullptr;
    TargetAnswers answers;
};

TEST_F(MorvekPursuitTest, TheWalkFollowsTheTargetsLeadAndDashesByTheDistanceLeftWhenItFacesTheNode)
{
    struct Case
    {
        const char* what;
        float x;
        MATH_Vector sight;
        float lead;
        std::int32_t action;
        float speed; // of the walk's animation; 0: not a walk
    };
    const MATH_Vector along{1.0f, 0.0f, 0.0f};
    const MATH_Vector aside{0.0f, 1.0f, 0.0f};
    // The walk speeds fit twice the lead held between 7.5 and 30: a lead of 2 gives 4, raised to
    // 7.5; 15 gives exactly 30; 20 gives 40, cut to 30.
    const Case cases[] = {
        {"2 ahead", 3.5f, aside, 2.0f, 25, 7.5f},
        {"20 ahead, looking away from the node", 3.5f, aside, 20.0f, 25, 30.0f},
        {"a dash 6.5 from the node", 3.5f, along, 20.0f, 32, 0.0f},
        {"a dash 3.5 from the node", 6.5f, along, 20.0f, 31, 0.0f},
        {"2 from the node the dash is a walk", 8.0f, along, 20.0f, 25, 0.0f},
        {"the target 15 ahead walks", 3.5f, along, 15.0f, 25, 15.0f * 2.0f},
    };
    // Without this the row with the target 2 ahead would be a grab, which starts at 4 or less, and
    // not a walk.
    Set(Block(), M::V<std::int32_t>("mb_CloseKill_Disabled"), 1);
    kit->PlayTrack(100, 0.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starting from action 4 makes the turn choose its action anew. Neighbouring rows expect
        // 25 twice, so an action left over from the row before would pass unnoticed.
        AI_Act_SetAction(morvekObject, 4);
        Pursue(32, c.x, c.sight, c.x + c.lead);
        EXPECT_EQ(State(), 32);
        EXPECT_EQ(AI_Act_GetAction(morvekObject), c.action);
        // A speed of 0 skips this check. The row 2 from the node uses that too: it expects the
        // walk's action 25 but leaves its speed open.
        if (c.speed > 0.0f)
        {
            EXPECT_FLOAT_EQ(AI_Ani_GetSpeed(morvekObject, 0), c.speed);
        }
    }
}

TEST_F(MorvekPursuitTest, APassedNodeIsReachedAndACloseTargetIsGrabbedUnlessTheGrabIsDisabled)
{
    // B stands at 10, so 10.2 is just past it, and the target 29.8 ahead is far out of grabbing
    // range.
    Pursue(32, 10.2f, {1.0f, 0.0f, 0.0f}, 40.0f);
    EXPECT_EQ(State(), 32) << "past the node the walk goes on along the next link";
    EXPECT_EQ(Get(Block(), M::V<scripts::ObjRef>("mo_Segment_End")), Node(1)) << "the manager moves it on";

    // The target is 2 ahead. The grab takes two turns: the first moves from 32 to 37, the second
    // from 37 to 36, the state from which bhv_FinalFight takes over.
    Pursue(32, 3.0f, {1.0f, 0.0f, 0.0f}, 5.0f);
    EXPECT_EQ(State(), 37) << "4 or less on the ground grabs";
    Pursue(37, 3.0f, {1.0f, 0.0f, 0.0f}, 5.0f);
    EXPECT_EQ(State(), 36);

    Set(Block(), M::V<std::int32_t>("mb_CloseKill_Disabled"), 1);
    // The same distance with the grab disabled, from the timed run and from the walk. The checks
    // rule out the states that must not follow and leave open which one does.
    for (std::int32_t state : {31, 32})
    {
        SCOPED_TRACE(state);
        // Gives the timed run of state 31 time to spend, and is set again in each pass because a
        // turn may have used it up.
        Set(Block(), M::V<float>("mf_Node_Time"), 5.0f);
        Pursue(state, 3.0f, {1.0f, 0.0f, 0.0f}, 5.0f);
        EXPECT_NE(State(), 36);
        EXPECT_NE(State(), 37);
        EXPECT_NE(State(), 39);
    }
}

// Both halves start with 8 s left at x = 3. A lead of 16.1 drops the rest of the time at once, a
// lead of 10 lets the run go on, so the limit lies between the two.
TEST_F(MorvekPursuitTest, ATimedRunEndsAtOnceWhenTheTargetIsFarAheadAndOtherwiseRunsItsTime)
{
    AI_Instance* m = Block();
    Set(m, M::V<std::int32_t>("mb_CloseKill_Disabled"), 1);
    Set(m, M::V<float>("mf_Node_Time"), 8.0f);
    Pursue(31, 3.0f, {1.0f, 0.0f, 0.0f}, 19.1f);
    EXPECT_EQ(Get(m, M::V<float>("mf_Node_Time")), 0.0f);
    EXPECT_EQ(State(), 32) << "16.1 ahead: the node is reached and the walk link taken";

    // The first half brought the time down to 0, so it has to be filled again before the second
    // run.
    Set(m, M::V<float>("mf_Node_Time"), 8.0f);
    Pursue(31, 3.0f, {1.0f, 0.0f, 0.0f}, 13.0f);
    EXPECT_EQ(State(), 31);
    EXPECT_EQ(AI_Act_GetAction(morvekObject), 4) << "it runs towards the next node";
    // How much time one turn takes off depends on the frame time, so the check asks just that some
    // is left.
    EXPECT_GT(Get(m, M::V<float>("mf_Node_Time")), 0.0f);
}

TEST_F(MorvekPursuitTest, ATargetThatNoLongerAnswersAliveEndsThePursuitWithoutAReaction)
{
    // Dropping the rows removes the answer that SetUp gave for kAlive; the target object itself
    // stays in the world.
    g_answers.clear();
    // A reaction is planted so that the 0 expected below shows the pursuit discarding it; a field
    // that was 0 from the start would prove nothing.
    Set(Block(), M::V<std::int32_t>("mi_Node_EndReaction"), 3);
    Pursue(32, 3.0f, {1.0f, 0.0f, 0.0f}, 20.0f);
    EXPECT_EQ(State(), 46) << "the end is reached and its reaction starts in the same turn";
    EXPECT_EQ(Get(Block(), M::V<std::int32_t>("mi_Node_EndReaction")), 0);
    EXPECT_NE(Held(M::mo_TentaculeOnBody_Ref_01)->secondFlags & OBJ_SF_HIDDEN, 0u) << "tentacles put away";
}

TEST_F(MorvekPursuitTest, TheStuckTestWeighsThePlayersStateAndSpeedByTheCamerasAnswers)
{
    AI_Instance* cam = AI_InstanceOfObject(camera);
    // Both handles come from the Morvek's own table of reads, so the test writes the very
    // variables of the camera that the stuck test looks up.
    constexpr auto cut = scripts::CrossOf<std::int32_t>(M::kReads, "CameraCut");
    constexpr auto speed = scripts::CrossOf<float>(M::kReads, "CameraSpeed");
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::pair<std::int32_t, std::int32_t>, std::int32_t>> answers;
        float speed;
        float seconds;
        bool stuck;
    };
    // An answer row is a question, its argument and the answer. For 0x10000004, argument 2 with 0
    // means hanging and 6 with 0 climbing; argument 3 means hanging with the answer 16 and free
    // with 0.
    const Case cases[] = {
        {"slow and in no state, 1.2 s", {}, 0.1f, 1.2f, false},
        {"slow and in no state, 1.4 s", {}, 0.1f, 1.4f, true},
        {"moving and in no state", {}, 0.5f, 3.0f, false},
        {"hanging 1.9 s", {{{0x10000004, 2}, 0}}, 1.0f, 1.9f, false},
        {"hanging 2.1 s", {{{0x10000004, 2}, 0}}, 1.0f, 2.1f, true},
        {"hanging by its follow-up 2.1 s", {{{0x10000004, 3}, 16}}, 1.0f, 2.1f, true},
        {"climbing 3.0 s", {{{0x10000004, 6}, 0}}, 1.0f, 3.0f, false},
        {"climbing 3.3 s", {{{0x10000004, 6}, 0}}, 1.0f, 3.3f, true},
        {"free and moving 2.1 s", {{{0x10000004, 3}, 0}}, 1.0f, 2.1f, false},
        {"free and slow 2.1 s", {{{0x10000004, 3}, 0}}, 0.1f, 2.1f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The rows are rebuilt with the target alive, otherwise the state answers of one case
        // would still hold in the next.
        g_answers = {{{kAlive, 0}, 0}};
        for (const auto& a : c.answers)
        {
            g_answers[a.first] = a.second;
        }
        Set(cam, speed, c.speed);
        // Both clocks live in the Morvek's block and grow from call to call, so they are emptied
        // or a case would inherit the time of the one before.
        Set(Block(), M::V<float>("mf_Stuck_SlowTime"), 0.0f);
        Set(Block(), M::V<float>("mf_Stuck_StateTime"), 0.0f);
        std::int32_t stuck = 0;
        // The half rounds to the nearest frame. A product such as 1.9 * 10 may fall a hair below
        // 19 in floating point, and plain truncation would then lose a frame.
        const int frames = static_cast<int>(c.seconds * 10.0f + 0.5f);
        for (int f = 0; f < frames; ++f)
        {
            TIM_Clock.frameTime = 0.1f;
            M::fnb_Pursuit_PlayerStuck(morvek, &stuck);
        }
        EXPECT_EQ(stuck != 0, c.stuck);
    }
    // The last row left the player free, slow and stuck, and nothing but the cut changes here. The
    // result starts at 1, so the 0 must be written by the call, and the slow clock has to start
    // over as well.
    Set(cam, cut, 1);
    std::int32_t stuck = 1;
    M::fnb_Pursuit_PlayerStuck(morvek, &stuck);
    EXPECT_EQ(stuck, 0) << "a running cut excuses the player";
    EXPECT_EQ(Get(Block(), M::V<float>("mf_Stuck_SlowTime")), 0.0f);
}

// Bit 0 of the wait flags is set before each change to action 25. Leaving 133 clears it; leaving
// 137 or 4 keeps it, so the wait goes on across those changes.
TEST_F(MorvekPursuitTest, LeavingAHeldActionEndsTheWaitForItsEnd)
{
    struct Case
    {
        std::int32_t from;
        std::int32_t waitAfter;
    };
    const Case cases[] = {{133, 0}, {137, 1}, {4, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.from);
        AI_Act_SetAction(morvekObject, c.from);
        Set(Block(), M::mi_WaitFlags, 1);
        M::fn_Action_Change(morvek, 25, -1, 1, 1);
        EXPECT_EQ(Get(Block(), M::mi_WaitFlags) & 1, c.waitAfter);
        EXPECT_EQ(AI_Act_GetAction(morvekObject), 25);
        EXPECT_TRUE(Reported("NEW ACTION (OnActionChange)"));
    }
}

// The camera stands at y = -10 and looks along +y, so a pelvis at the origin is 10 in front of it
// and one at y = -20 is 10 behind. The blur time is 0 when a pulse has just begun and 0.5 when
// none runs.
TEST_F(MorvekPursuitTest, ADashBlursTheScreenOnlyWhenThePelvisIsInTheCamerasView)
{
    AI_Obj_SetPosition(camera, {0.0f, -10.0f, 0.0f});
    AI_Obj_SetSightAndUp(camera, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    const auto blur = M::V<float>("mf_RadialBlur_Time");
    struct Case
    {
        const char* what;
        MATH_Vector pelvis;
        float time;
    };
    const Case cases[] = {{"in view", {0.0f, 0.0f, 0.0f}, 0.0f}, {"behind the camera", {0.0f, -20.0f, 0.0f}, 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Sets pass 17 back before each row, so that the second one does not find it still on from
        // the first. The blur time is left alone: it is 0 after the first row, so the 0.5 expected
        // in the second is written by the call.
        GFX_SetPostEffect(17, 0, 5, 0.0f);
        AI_Obj_SetPosition(Held(M::mo_Bone_Pelvis), c.pelvis);
        M::fn_FX_RadialBlur(morvek);
        EXPECT_EQ(Get(Block(), blur), c.time);
        EXPECT_EQ(DISP_IsRenderOptionOn(17) != 0, c.time == 0.0f) << "pass 17";
    }
    // Starts a fresh pulse for the timing, since the row behind the camera left none running.
    AI_Obj_SetPosition(Held(M::mo_Bone_Pelvis), {0.0f, 0.0f, 0.0f});
    M::fn_FX_RadialBlur(morvek);
    TIM_Clock.frameTime = 0.05f;
    M::fn_FX_RadialBlur_Update(morvek);
    EXPECT_FLOAT_EQ(Get(Block(), blur), 0.05f);
    EXPECT_NE(DISP_IsRenderOptionOn(17), 0) << "the pulse swells";
    // 0.05 + 0.11 = 0.16 s, just beyond the pulse's 0.15 s. The clock then jumps to its resting
    // value of 0.5 and does not stay at 0.16.
    TIM_Clock.frameTime = 0.11f;
    M::fn_FX_RadialBlur_Update(morvek);
    EXPECT_EQ(Get(Block(), blur), 0.5f) << "and is over after 0.15 s";
    EXPECT_EQ(DISP_IsRenderOptionOn(17), 0);
}

// Follows a link from start to end through mi_CineLink_State: 2 when started, 3 after the stop, 4
// during the end action, then 7, and one turn later the done flag.
TEST_F(MorvekPursuitTest, ALinkTakesTheMorvekWithItsActionAndGivesItBackToThePursuit)
{
    for (std::uint16_t action : {13, 20})
    {
        kit->Define(action);
    }
    AI_Message start{};
    start.id = 7;
    start.i1 = 9;
    // The x part carries the action as a float and is rounded to the nearest: 12.6 gives 13, where
    // truncation would give 12.
    start.vec1 = {12.6f, 1.0f, 1.0f};
    start.f1 = 2.0f;
    start.i2 = 20;
    M::fn_CineLink_Start(morvek, start);
    AI_Instance* m = Block();
    EXPECT_EQ(Get(m, M::V<std::int32_t>("mi_CineLink_Action")), 13);
    EXPECT_EQ(Get(m, M::V<std::int32_t>("mi_CineLink_Kind")), 1);
    EXPECT_EQ(Get(m, M::V<std::int32_t>("mi_CineLink_State")), 2);
    EXPECT_TRUE(Runs(2, M::bhv_CinematicLink)) << "an immediate link switches at once";
    std::int32_t started = 0;
    M::fnb_CineLink_IsStarted(morvek, &started);
    EXPECT_EQ(started, 1);

    // The stop does not cut the link short. It moves the state to 3, and action 13 holds until the
    // link's time has run out.
    M::fn_CineLink_Stop(morvek);
    EXPECT_EQ(Get(m, M::V<std::int32_t>("mi_CineLink_State")), 3);
    EXPECT_EQ(AI_Act_GetAction(morvekObject), 13) << "the link's action while its time runs";
    const auto link = [&]
    {
        AI_CurObject = morvekObject;
        AI_CurInstance = m;
        M::bhv_CinematicLink();
    };
    // The message gave the link 2 s in f1. With frames of 1 s the first turn leaves 1 s and keeps
    // action 13, the second leaves none and goes over to action 20 from i2.
    TIM_Clock.frameTime = 1.0f;
    link();
    EXPECT_EQ(AI_Act_GetAction(morvekObject), 13);
    link();
    EXPECT_EQ(AI_Act_GetAction(morvekObject), 20) << "its end action once the time ran out";
    EXPECT_EQ(Get(m, M::V<std::int32_t>("mi_CineLink_State")), 4);
    // The end action is finished by hand. The next turn then clears the link's kind and hands the
    // state back to the pursuit.
    kit->EndAction();
    link();
    EXPECT_EQ(Get(m, M::V<std::int32_t>("mi_CineLink_Kind")), 0);
    EXPECT_EQ(Get(m, M::mi_State), 999) << "a pursuer ends its pursuit state";
    link();
    EXPECT_EQ(Get(m, M::V<std::int32_t>("mi_CineLink_State")), 7) << "no cinematic holds it";
    link();
    EXPECT_EQ(Get(m, M::V<std::int32_t>("mb_CineLink_Done")), 1);
}

// A test-only question, a running cinematic and a link of kind 2 in state 3 are answered 0. A real
// question with nothing in the way gets 1, also with that link in state 1 or 7.
TEST_F(MorvekPursuitTest, TheFightManagerNeverEngagesTheMorvekAndItsInteractionsAnswerNo)
{
    struct Case
    {
        bool cinematic;
        std::int32_t kind;
        std::int32_t state;
        std::int32_t testOnly;
        std::int32_t answer;
    };
    const Case cases[] = {
        {false, 0, 0, 1, 0}, {false, 0, 0, 0, 1}, {true, 0, 0, 0, 0},
        {false, 2, 3, 0, 0}, {false, 2, 1, 0, 1}, {false, 2, 7, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.cinematic << " " << c.kind << " " << c.state << " " << c.testOnly);
        SetCinematicRunning(c.cinematic);
        Set(Block(), M::V<std::int32_t>("mi_CineLink_Kind"), c.kind);
        Set(Block(), M::V<std::int32_t>("mi_CineLink_State"), c.state);
        // Starts at -1, which no row expects, so an answer that was never written fails.
        std::int32_t answer = -1;
        M::fnb_Fight_Decide(morvek, &answer, c.testOnly);
        EXPECT_EQ(answer, c.answer);
    }
    AI_Message request{};
    // The low 20 bits are the request proper: 0x00312345 & 0xFFFFF is 0x12345. The request is
    // changed in place, so the caller sees the shortened id.
    request.id = 0x00312345;
    request.sender = RefOf(target);
    AI_Message answer{};
    // A value other than 0, so that the 0 below shows the call writing its refusal into the
    // answer.
    answer.id = 5;
    M::fnm_ActorComm_Interact(morvek, &answer, &request);
    EXPECT_EQ(request.id, 0x12345) << "the bits above 19 go";
    EXPECT_EQ(answer.id, 0);
    EXPECT_EQ(answer.sender, morvek);
}

TEST_F(MorvekPursuitTest, TheVisualsReplayATauntOnceAndFollowThePursuitWithoutDrifting)
{
    AI_Instance* m = Block();
    const auto run = [&]
    {
        AI_CurObject = morvekObject;
        AI_CurInstance = m;
        M::bhv_Visuals();
    };
    // Puts the pursuit on as the running behaviour first, since the visuals follow what the Morvek
    // is doing.
    M::fn_Behaviour_Switch(morvek, scripts::ResolveChecked({scripts::type::Function, M::kPursuitKey}));
    Set(m, M::V<std::int32_t>("mi_Taunt_Last"), 3);
    // The replay comes when the taunt clock passes a mark between its previous and its present
    // value, here somewhere from 2.4 to 2.6. The cooldown of 7 is the visible sign that the line
    // was spoken.
    Set(m, M::V<float>("mf_Taunt_ClockPrev"), 2.4f);
    Set(m, M::V<float>("mf_Taunt_Clock"), 2.6f);
    Set(m, M::V<float>("mf_Dialog_Cooldown"), 0.0f);
    run();
    EXPECT_EQ(Get(m, M::V<std::int32_t>("mb_Taunt_Replayed")), 1);
    EXPECT_EQ(Get(m, M::V<float>("mf_Dialog_Cooldown")), 7.0f) << "the line said again";
    // The same crossing again with the cooldown cleared. What differs is mb_Taunt_Replayed, now 1,
    // and it must hold the line back.
    Set(m, M::V<float>("mf_Taunt_ClockPrev"), 2.4f);
    Set(m, M::V<float>("mf_Taunt_Clock"), 2.6f);
    Set(m, M::V<float>("mf_Dialog_Cooldown"), 0.0f);
    run();
    EXPECT_EQ(Get(m, M::V<float>("mf_Dialog_Cooldown")), 0.0f) << "once only";

    Set(m, M::V<std::int32_t>("mb_Pursuit_Running"), 1);
    run();
    EXPECT_EQ(morvekObject->secondFlags & OBJ_SF_HIDDEN, 0u) << "a running pursuit shows it";
    // Parking adds 20000 to the place, so x = 5 becomes 20005. The second run would make it 40005
    // if the shift were repeated in each frame.
    AI_Obj_SetPosition(morvekObject, {5.0f, 0.0f, 0.0f});
    Set(m, M::V<std::int32_t>("mb_Pursuit_Running"), 0);
    run();
    run();
    EXPECT_EQ(PositionOf(morvek).x, 20005.0f) << "parked once";
}

// The leap is a curve from start to target bent by a control point. Its middle is a quarter of the
// start, half of the control and a quarter of the target: x = 9 + 9 = 18, z = 0.5 * 36 = 18.
TEST_F(MorvekPursuitTest, ALeapOf36LastsTwoSecondsFlownFasterInItsFirstHalf)
{
    AI_Instance* m = Block();
    Set(m, M::V<MATH_Vector>("mv_Jump_Start"), MATH_Vector{0.0f, 0.0f, 0.0f});
    Set(m, M::V<MATH_Vector>("mv_Jump_Target"), MATH_Vector{36.0f, 0.0f, 0.0f});
    Set(m, M::V<MATH_Vector>("mv_Jump_Control"), MATH_Vector{18.0f, 0.0f, 36.0f});
    // The length over a speed of 18 gives 2 s. Eight frames of 0.1 s at 1.25 make 1.0 s, which is
    // exactly half.
    Set(m, M::V<float>("mf_Jump_TotalTime"), 36.0f / 18.0f);
    M::fn_Jump_Init(morvek);
    TIM_Clock.frameTime = 0.1f;
    MATH_Vector at{};
    for (int frame = 0; frame < 8; ++frame)
    {
        M::fn_vJump_Update(morvek, &at);
    }
    float progress = 0.0f;
    M::fnf_Jump_GetProgress(morvek, &progress);
    EXPECT_NEAR(progress, 0.5f, 1e-5f) << "0.8 s at 1.25 times the frame time";
    EXPECT_NEAR(at.x, 18.0f, 1e-3f);
    EXPECT_NEAR(at.z, 18.0f, 1e-3f) << "half the control's height at the middle";
    // The ninth frame lies in the second half and adds 0.1 * 0.75 = 0.075 s to the 1.0 s already
    // flown.
    M::fn_vJump_Update(morvek, &at);
    EXPECT_NEAR(Get(m, M::V<float>("mf_Jump_Elapsed")), 1.075f, 1e-5f) << "then 0.75";

    // Progress is elapsed over total time, so a total of 0 must be caught before the division. The
    // position still holds a point beyond the middle, so the 0 shows that the start was written.
    Set(m, M::V<float>("mf_Jump_TotalTime"), 0.0f);
    M::fn_vJump_Update(morvek, &at);
    EXPECT_EQ(at.x, 0.0f) << "a leap of no time stays at its start";
    EXPECT_TRUE(
        Reported("JumpZone:: fn_vJump_Update: maf_Jump_TotalTime is equal to 0.0 seconds. Div by 0 will occur"));
}

TEST_F(MorvekPursuitTest, ACaughtPlayerIsToldOfTheGrabAndTheCameraTakesItsFirstInsert)
{
    kit->Define(19);
    AI_Instance* m = Block();
    Set(m, M::mi_FinalFight_Phase, 3);
    Set(m, M::mi_State, 36);
    // Emptied so that the question found below was asked during this one turn.
    g_asked.clear();
    // The request log belongs to the camera script and not to this fixture, so recording is
    // switched off again at the end or it would go on into later tests.
    scripts::Camera::RecordRequests(true);
    AI_CurObject = morvekObject;
    AI_CurInstance = m;
    M::bhv_FinalFight();
    EXPECT_EQ(AI_Act_GetAction(morvekObject), 19);
    EXPECT_EQ(Get(m, M::mi_State), 94) << "the grab starts in the same frame";
    // The id 181 is sent with bit 20 set, the same value that the combat manager gets as the
    // Morvek's actor type.
    EXPECT_NE(std::find(g_asked.begin(), g_asked.end(), 181 | 0x100000), g_asked.end());
    const auto& inserts = scripts::Camera::RequestLog();
    EXPECT_TRUE(std::any_of(inserts.begin(), inserts.end(), [](const AI_Message& r) { return r.id == 91; }));
    scripts::Camera::RecordRequests(false);
    EXPECT_NE(Held(M::mo_TentaculeOnBody_Ref_01)->secondFlags & OBJ_SF_HIDDEN, 0u) << "body tentacles held";
}

// On a track of 100 the times 5 and 20 lie on either side of nine per cent. The player starts at x
// = 4, which is neither of the expected places, so both results come from the carry.
TEST_F(MorvekPursuitTest, TheFarKillHoldsThePlayerAtTheOriginForItsFirstNinePerCent)
{
    AI_Instance* m = Block();
    AI_Obj_SetPosition(Puppet(), {4.0f, 4.0f, 0.0f});
    Set(m, M::mv_Nav_Position, MATH_Vector{10.0f, 0.0f, 0.0f});
    kit->PlayTrack(100, 5.0f);
    M::fn_Kill_CarryPlayer(morvek);
    EXPECT_EQ(PositionOf(RefOf(Puppet())).x, 0.0f) << "parked at the origin";
    kit->PlayTrack(100, 20.0f);
    M::fn_Kill_CarryPlayer(morvek);
    EXPECT_NEAR(PositionOf(RefOf(Puppet())).x, 10.0f, 1e-3f) << "then beside the Morvek";
}

TEST_F(MorvekPursuitTest, TheMessageTrackTakesTheLinksStartAndRefusesAStopWithoutOne)
{
    kit->Define(13);
    // Sends the message through the object's queue and then runs the message track once by hand,
    // so queue and track are tested together. A start has i1 = 9, a stop i1 = 10, both under id 7.
    const auto deliver = [&](std::int32_t id, std::int32_t i1, MATH_Vector v)
    {
        AI_Message m{};
        m.id = id;
        m.i1 = i1;
        m.vec1 = v;
        m.f1 = 2.0f;
        AI_Msg_Send(morvekObject, &m);
        AI_CurObject = morvekObject;
        AI_CurInstance = Block();
        M::bhv_Messages();
    };
    // Clears older reports so that the one expected next belongs to the early stop.
    m_diagnostics.clear();
    deliver(7, 10, {});
    EXPECT_TRUE(Reported("Morvek::bhv_Messages: a link stop without a started link"));
    EXPECT_EQ(Get(Block(), M::V<std::int32_t>("mi_CineLink_State")), 0) << "nothing else";
    deliver(7, 9, {12.6f, 1.0f, 1.0f});
    EXPECT_TRUE(Runs(2, M::bhv_CinematicLink));
    deliver(7, 10, {});
    EXPECT_EQ(AI_Act_GetAction(morvekObject), 13) << "a started link stops with its action while its time runs";
}

} // namespace morvek_pursuit_test
