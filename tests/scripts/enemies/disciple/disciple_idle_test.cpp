// The Disciple's idle behaviour: the wait bit, push requests and the reaction they choose, the watch on the
// main actor standing behind, the airborne switch and the hand-over to the fight.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aitime.h"

#include <gtest/gtest.h>

namespace disciple_idle_test
{
using namespace disciple_fixture;

// Set-up leaves the Disciple in mode 4 with the idle behaviour on track 2. The tests then write
// block fields directly and call Run for one pass, so a change between two checks comes from that
// pass alone.
class DiscipleIdleTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        D::fn_ActorMode_Set(disciple, 4);
        RunOnTrack2(D::af_Bhv_Idle);
        Place();
        // Cleared last, so that reports made by the set-up steps above can't be taken for a test's
        // own.
        m_diagnostics.clear();
    }
    void Run()
    {
        scripts::Procedure frame(disciple);
        D::bhv_Idle();
    }
    // The Disciple at the origin looking along +x, as its update track records it.
    void Place()
    {
        // Position is held twice, in the script block and on the engine object; both are written
        // so that scripts and natives agree on where the Disciple stands.
        Set(Block(), D::v_Position, MATH_Vector{0.0f, 0.0f, 0.0f});
        Set(Block(), D::v_Sight, MATH_Vector{1.0f, 0.0f, 0.0f});
        AI_Obj_SetPosition(discipleObject, {0.0f, 0.0f, 0.0f});
    }
    void Request(const MATH_Vector& point, float time)
    {
        // 1 means a request is pending and 2 that its reaction runs; -1 says no action has been
        // chosen for it yet.
        Set(Block(), D::mi_PushRequest, 1);
        Set(Block(), D::mi_PushRequest_Action, -1);
        Set(Block(), D::v_PushRequest, point);
        Set(Block(), D::f_PushRequest_Time, time);
    }
    std::int32_t State() { return Get(Block(), D::mi_State); }
    std::int32_t Action() { return AI_Act_GetAction(discipleObject); }
};

TEST_F(DiscipleIdleTest, TheWaitBitDoesNothing)
{
    Set(Block(), D::mi_State, 2);
    // With bit 0x2 set the pass returns before the state is looked at. The same state 2 moves on
    // to 3 as soon as the bit is gone, which shows that the bit alone held it.
    Set(Block(), D::mi_ActionFlags, 0x2);
    AI_Act_SetAction(discipleObject, 7);
    Run();
    EXPECT_EQ(State(), 2);
    EXPECT_EQ(Action(), 7);
    Set(Block(), D::mi_ActionFlags, 0);
    Run();
    EXPECT_EQ(State(), 3) << "the rest state";
    EXPECT_EQ(Action(), 2);
}

TEST_F(DiscipleIdleTest, APushReactionNeedsTimeAndAFreeSideAndThenPlaysThrough)
{
    // All five minimum times are 0.4 s, so a request of 0.1 s fits none of them while one of 5.0 s
    // fits each.
    for (std::int32_t i = 0; i < 5; ++i)
    {
        SetAt(Block(), D::f_PushMinTime, i, 0.4f);
    }
    Set(Block(), D::mi_Grid_CellAhead, 2);
    Set(Block(), D::mi_Grid_CellLeft, 0);
    Set(Block(), D::mi_Grid_CellRight, 0);
    Request({2.0f, 0.0f, 0.0f}, 0.1f);
    // Starts at -1 so that the expected 0 has to be written by the call; the out values of later
    // checks follow the same idea.
    std::int32_t started = -1;
    D::fn_PushRequest_Start(disciple, &started, 9);
    EXPECT_EQ(started, 0) << "0.1 s is shorter than every push";
    EXPECT_EQ(Get(Block(), D::mi_PushRequest), 1) << "still pending";

    std::int32_t action = 0;
    D::fni_PushReaction_Choose(disciple, &action, -3, 1, {2.0f, 0.0f, 0.0f}, 5.0f);
    EXPECT_EQ(action, 59) << "ahead blocked, the left side free";
    D::fni_PushReaction_Choose(disciple, &action, -2, 1, {2.0f, 0.0f, 0.0f}, 5.0f);
    EXPECT_EQ(action, -1) << "other direction rules try nothing";

    Set(Block(), D::mi_State, 3);
    // Overwrites the request left pending above. The behaviour now has 5.0 s to work with and
    // reaches the same action 59 that the direct choice gave.
    Request({2.0f, 0.0f, 0.0f}, 5.0f);
    Run();
    EXPECT_EQ(Action(), 59);
    EXPECT_EQ(State(), 9);
    EXPECT_EQ(Get(Block(), D::mi_State_Previous), 3);
    EXPECT_EQ(Get(Block(), D::mi_PushRequest), 2) << "marked running, so it plays through";
    Run();
    EXPECT_EQ(Action(), 59) << "not chosen again";
    // Only the end of the action releases the running request: the next pass goes back to state 2
    // and sets the request to 0.
    kit->EndAction();
    Run();
    EXPECT_EQ(State(), 2);
    EXPECT_EQ(Get(Block(), D::mi_PushRequest), 0);
}

TEST_F(DiscipleIdleTest, TheMainActorStandingBehindForASecondFlagsTheDisciple)
{
    Frame(0.3f);
    // Placed again after the frame, so that the recorded position and sight are known whatever the
    // frame's updates wrote.
    Place();
    ASSERT_FLOAT_EQ(AI_Time_GetFrameTime(), 0.3f);
    // The sight is +x, so a point at x = -1.5 lies straight behind.
    AI_Obj_SetPosition(Puppet(), {-1.5f, 0.0f, 0.0f});
    Set(Block(), D::f_BehindTimer, 0.0f);
    int runs = 0;
    // Run 1 starts the timer at 1.0, runs 2 to 5 take off 0.3 each (0.7, 0.4, 0.1, -0.2) and run 6
    // finds it below 0. The bound of 20 makes a flag that never falls a failure instead of an
    // endless loop.
    while (runs < 20)
    {
        D::fn_Flank_Update(disciple);
        ++runs;
        if (Get(Block(), D::mi_NotFlanked) == 0)
        {
            break;
        }
    }
    EXPECT_EQ(runs, 6) << "1.0, 0.7, 0.4, 0.1, then below 0; the flag falls on the next run";

    Set(Block(), D::f_BehindTimer, 0.5f);
    AI_Obj_SetPosition(Puppet(), {3.0f, 0.0f, 0.0f});
    D::fn_Flank_Update(disciple);
    EXPECT_FLOAT_EQ(Get(Block(), D::f_BehindTimer), 0.0f) << "in front: the timer resets";
    EXPECT_EQ(Get(Block(), D::mi_NotFlanked), 1);
}

TEST_F(DiscipleIdleTest, ATargetInReachHandsOverToTheFightOnceTheActionEnds)
{
    D::fn_Target_Set(disciple, kMainActor);
    AI_Obj_SetPosition(Puppet(), {2.0f, 0.0f, 0.0f});
    Set(Block(), D::mi_State, 3);
    // Five seconds remain on the idle timer, so the hand-over below can't come from its running
    // out; the end of the action is what lets it through.
    Set(Block(), D::f_IdleTimer, 5.0f);
    AI_Act_SetAction(discipleObject, 2);
    Run();
    EXPECT_TRUE(Runs(2, D::bhv_Idle)) << "the rest action has not ended";
    kit->EndAction();
    Run();
    EXPECT_TRUE(Runs(2, D::bhv_Combat));
    EXPECT_EQ(Get(Block(), D::mi_Path_Index), -1);

    // The first half left the fight on track 2, so the idle behaviour has to be put back before
    // the second hand-over.
    RunOnTrack2(D::af_Bhv_Idle);
    AI_Obj_SetPosition(Puppet(), {6.0f, 0.0f, 0.0f});
    Set(Block(), D::mi_State, 5);
    AI_Act_SetAction(discipleObject, 4);
    kit->EndAction();
    Run();
    EXPECT_TRUE(Runs(2, D::bhv_Pursuit)) << "out of reach after a turn: the pursuit";
}

TEST_F(DiscipleIdleTest, LandingEndsTheAirbornePhaseAndTheLandingActionFollowsTheFlags)
{
    D::fn_Airborne_Set(disciple, 1);
    EXPECT_EQ(Get(Block(), D::mi_Airborne), 1);
    EXPECT_EQ(Get(Block(), D::mi_Airborne_Last), 1);
    // Both flag words are filled beforehand, so the zeros after the landing show that it clears
    // them.
    Set(Block(), D::mi_Motion_Flags, 0x8000);
    Set(Block(), D::mi_LinkFlags_Pending, 0x4000);
    D::fn_Airborne_Set(disciple, 0);
    EXPECT_EQ(Get(Block(), D::mi_Landed), 1);
    EXPECT_EQ(Get(Block(), D::mi_Motion_Flags), 0);
    EXPECT_EQ(Get(Block(), D::mi_LinkFlags_Pending), 0);
    struct Case
    {
        std::int32_t flags;
        float wait;
        std::int32_t action;
    };
    // Bit 0x4000 with a wait left gives 2, and without one 138; adding 0x8000 turns 138 into 139.
    // Without 0x4000 the wait is not looked at, so flags 0 give 138 even with 1.0 left.
    for (const Case& c : {Case{0x4000, 1.0f, 2}, Case{0x4000, 0.0f, 138}, Case{0xC000, 0.0f, 139}, Case{0, 1.0f, 138}})
    {
        Set(Block(), D::f_LinkWait, c.wait);
        std::int32_t out = 0;
        D::fni_Landing_Action(disciple, &out, c.flags);
        EXPECT_EQ(out, c.action) << c.flags;
    }
}

} // namespace disciple_idle_test
