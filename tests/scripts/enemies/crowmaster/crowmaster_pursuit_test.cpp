// The CrowMaster's pursuit and grid path, its frame track's countdowns and its engagement decision.
#include "tests/scripts/enemies/crowmaster/crowmaster_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/crowmaster/crowmaster_fight.h"
#include "scripts/enemies/crowmaster/crowmaster_frame.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/crowmaster/crowmaster_path.h"

#include <gtest/gtest.h>

#include <cmath>

namespace crowmaster_pursuit_test
{
using namespace crowmaster_fixture;

// Steps the CrowMaster's pursuit, path search, approach choice, countdowns and engagement decision
// one call at a time. The set-up puts it in mode 4 with the puppet as player and target; PlaceAt
// then moves it and refreshes its navigation state, and Pursue runs one pass of the navigation
// behaviour. Tests that search for a path first set the path wait to zero, since a running wait
// holds the search back. Results are read from the variable block or from an out parameter.
class CrowMasterPursuitTest : public CrowMasterTest
{
protected:
    void SetUp() override
    {
        CrowMasterTest::SetUp();
        Init();
        Set(Block(), C::mi_ActorMode, 4);
        Set(Block(), C::mi_WaitFlags, 0);
        Set(Block(), C::mo_Player, RefOf(Puppet()));
        Set(Block(), C::mo_Target, RefOf(Puppet()));
    }
    void Pursue()
    {
        scripts::Procedure frame(me);
        C::bhv_Navigation();
    }
    // The CrowMaster faces along negative x. The navigation state is worked out again after the
    // move, as it would otherwise still describe the old place.
    void PlaceAt(const MATH_Vector& at)
    {
        AI_Obj_SetPosition(object, at);
        AI_Obj_SetSightAndUp(object, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        C::fn_Navigation_UpdateState(me);
    }
};

TEST_F(CrowMasterPursuitTest, TheRangeEndsAtItsSquareAndOnlyTheLevelsFightWaitsOutOfIt)
{
    struct Case
    {
        std::int32_t fight;
        float distanceSq;
        std::int32_t state;
    };
    // The limit itself counts as out of range: 1000 is out and 999 is in for fight 1024, 60 is out
    // and 59 is in for fight 32.
    const Case cases[] = {
        {1024, 1000.0f, 10}, // out of range, still looking
        {32, 60.0f, 17},     // out of range: waits far
        {1024, 999.0f, 2},   // in range, no path over the floor's edge: back to the approach
        {32, 59.0f, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.fight << " at " << c.distanceSq);
        Set(Block(), C::mi_Info_FightMode, c.fight);
        // The rows share one CrowMaster, and a pass changes its state, so the starting values are
        // put back for each row.
        Set(Block(), C::mi_State, 10);
        Set(Block(), C::mf_Path_Wait, 0.0f);
        Set(Block(), C::mb_Nav_BlockedAhead, 1);
        AI_Obj_SetPosition(Puppet(), {-15.5f, -15.5f, 0.0f});
        // The same offset on x and y gives the wanted square: for 1000 it is the root of 500,
        // about 22.36, and 500 + 500 = 1000. The height of 30 must not count, since its 900 would
        // put the row with 59 out of range.
        const float side = std::sqrt(c.distanceSq / 2.0f);
        PlaceAt({-15.5f + side, -15.5f + side, 30.0f});
        RunOnTrack2(C::mfn_Bhv_Navigation);
        Pursue();
        EXPECT_EQ(Get(Block(), C::mi_State), c.state);
    }
}

TEST_F(CrowMasterPursuitTest, StateSeventeenBackInRangeGoesToTheStartAtOnce)
{
    Set(Block(), C::mi_State, 17);
    PlaceAt({4.0f, 0.0f, 0.0f});
    // One pass has to be enough to leave state 17, even with an action just set.
    C::fn_SetAction(me, 14, -1, 1, 1);
    Pursue();
    EXPECT_EQ(Get(Block(), C::mi_State), 10);
}

TEST_F(CrowMasterPursuitTest, AThreePointPathAlwaysCleansUpToTwo)
{
    // The first middle point lies on the straight line between the ends and the second lies off
    // it; both are dropped, so the bend makes no difference.
    for (const MATH_Vector middle : {MATH_Vector{1.0f, 0.0f, 0.0f}, MATH_Vector{1.0f, 1.0f, 0.0f}})
    {
        SetAt(Block(), C::mav_Path, 0, MATH_Vector{0.0f, 0.0f, 0.0f});
        SetAt(Block(), C::mav_Path, 1, middle);
        SetAt(Block(), C::mav_Path, 2, MATH_Vector{2.0f, 0.0f, 0.0f});
        std::int32_t n = 0;
        C::fn_Path_CleanUp(me, &n, 3);
        EXPECT_EQ(n, 2);
        EXPECT_EQ(GetAt(Block(), C::mav_Path, 1).x, 2.0f) << "the middle point is dropped";
    }
}

TEST_F(CrowMasterPursuitTest, AHeldSearchFindsNothingAndItsHoldIsReportedOnceInFiveFramesThenCleared)
{
    PlaceAt({4.5f, 0.5f, 0.0f});
    int reports = 0;
    for (int frame = 0; frame < 5; ++frame)
    {
        Frame();
        // The search clears the hold, and a running wait would skip the search, so both are set
        // again in each frame.
        Set(Block(), C::mi_Path_Hold, 1);
        Set(Block(), C::mf_Path_Wait, 0.0f);
        m_diagnostics.clear();
        C::fn_Path_Find(me, {-3.5f, 0.5f, 0.0f});
        EXPECT_EQ(Get(Block(), C::mi_Path_Hold), 0);
        EXPECT_EQ(Get(Block(), C::mi_Nav_Node), -1);
        EXPECT_EQ(Get(Block(), C::mi_Nav_Mode), 5);
        // The diagnostics are emptied before each search, so this counts the frames that report.
        // The sum over five frames has to be one, whichever frame it falls on.
        reports += Reported("PathFinding: UNABLE to select a valid PATH") ? 1 : 0;
    }
    EXPECT_EQ(reports, 1);
}

TEST_F(CrowMasterPursuitTest, ASearchOverTheFloorGivesAPathWithItsFixedWaits)
{
    PlaceAt({4.5f, 0.5f, 0.0f});
    Set(Block(), C::mf_Path_Wait, 0.0f);
    C::fn_Path_Find(me, {-3.5f, 0.5f, 0.0f});
    EXPECT_GE(Get(Block(), C::mi_Nav_Node), 0);
    EXPECT_EQ(Get(Block(), C::mf_Path_Wait), 2.0f);
    EXPECT_EQ(Get(Block(), C::mf_Path_RetryDelay), 1.5f);
    std::int32_t valid = 0;
    C::fnb_Path_IsValid(me, &valid);
    EXPECT_EQ(valid, 1);
    const std::int32_t before = Get(Block(), C::mi_Nav_Node);
    // The wait of 2.0 set by the first search is still running, so this other goal is not searched
    // for and the node stays.
    C::fn_Path_Find(me, {-5.5f, 0.5f, 0.0f});
    EXPECT_EQ(Get(Block(), C::mi_Nav_Node), before) << "no search while the wait runs";
}

TEST_F(CrowMasterPursuitTest, TheApproachSectorNarrowsWithTheDistance)
{
    struct Case
    {
        float distance;
        float degrees; // off the sight, toward +y
        std::int32_t answer;
    };
    const Case cases[] = {
        {0.5f, 30.0f, 1}, {0.5f, 44.0f, 1},  {2.0f, 30.0f, 2},   {2.0f, 20.0f, 1},
        {2.0f, 90.0f, 9}, {2.0f, -90.0f, 5}, {2.0f, 180.0f, 11},
    };
    PlaceAt({0.0f, 0.0f, 0.0f});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.distance << " at " << c.degrees);
        // An angle of 0 points along negative x, the CrowMaster's sight. For 90 degrees the sum is
        // 270 degrees, the cosine is 0 and the negated sine is 1, which gives (0, 2, 0) at
        // distance 2, toward positive y.
        const float a = 3.14159265f + c.degrees * 3.14159265f / 180.0f;
        std::int32_t out = 0;
        C::fni_Action_ChooseApproach(me, &out, {c.distance * std::cos(a), -c.distance * std::sin(a), 0.0f});
        EXPECT_EQ(out, c.answer);
    }
}

TEST_F(CrowMasterPursuitTest, TheFrameTracksCountdownsStopAtZero)
{
    Frame(0.02f);
    // With a step of 0.02 this countdown would reach -0.01 and has to stop at 0, while the delay
    // of 1.0 goes to 0.98.
    Set(Block(), C::mf_Path_Wait, 0.01f);
    Set(Block(), C::mf_Attack_Delay, 1.0f);
    Set(Block(), C::mf_Wait_Timer, -3.0f);
    {
        scripts::Procedure frame(me);
        C::bhv_UpdateTrack0();
    }
    EXPECT_EQ(Get(Block(), C::mf_Path_Wait), 0.0f);
    EXPECT_FLOAT_EQ(Get(Block(), C::mf_Attack_Delay), 0.98f);
    EXPECT_EQ(Get(Block(), C::mf_Wait_Timer), -3.0f) << "a countdown below zero is left alone";
}

TEST_F(CrowMasterPursuitTest, TheEngagementDecisionFindsNothingWithoutATarget)
{
    // Starting from -1 shows that the answer 0 is really written. In the same way the 1 left by
    // the second call shows that the cinematic case writes its 0.
    std::int32_t out = -1;
    C::fnb_Fight_Decide(me, &out, 1);
    EXPECT_EQ(out, 0) << "only tested: nothing to engage";
    C::fnb_Fight_Decide(me, &out, 0);
    EXPECT_EQ(out, 1) << "decided: nothing engaged";
    SetCinematicRunning(true);
    C::fnb_Fight_Decide(me, &out, 0);
    EXPECT_EQ(out, 0) << "no decision while a cinematic runs";
}

} // namespace crowmaster_pursuit_test
