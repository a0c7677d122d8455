// The Silhouette's action hooks, its turn in place and its turning each frame.
#include "tests/scripts/enemies/silhouette/silhouette_fixture.h"

#include "engine/base/engclock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace silhouette_turn_test
{
using namespace silhouette_fixture;

MATH_Vector AtDegrees(float degrees)
{
    const float r = degrees / 57.295773f;
    return {std::cos(r), std::sin(r), 0.0f};
}

class SilhouetteTurnTest : public SilhouetteTest
{
protected:
    void SetUp() override
    {
        SilhouetteTest::SetUp();
        Start();
        // In the fight, as after its first behaviour frame.
        S::fn_SetActorMode(me, S::kModeFighting);
        Sight({1.0f, 0.0f, 0.0f});
        savedFrameTime = TIM_Clock.frameTime;
        TIM_Clock.frameTime = 1.0f / 60.0f;
    }
    void TearDown() override
    {
        TIM_Clock.frameTime = savedFrameTime;
        SilhouetteTest::TearDown();
    }
    float savedFrameTime = 0.0f;
    void RunTurn()
    {
        scripts::Procedure frame(me);
        S::bhv_TurnInPlace();
    }
};

// The turn's kind and first action by its angle and side; a short turn under 54 degrees plays none.
TEST_F(SilhouetteTurnTest, TheAngleAndSideChooseTheTurnKindAndItsFirstAction)
{
    struct Case
    {
        float degrees;
        std::int32_t kind;
        std::int32_t state;
        std::int32_t action;
    };
    const Case cases[] = {
        {90.0f, 3, 18, 17}, {-90.0f, 2, 18, 8}, {90.01f, 1, 18, 11}, {-120.0f, 1, 18, 11},
        {60.0f, 3, 18, 17}, {-60.0f, 2, 18, 8}, {53.9f, 3, 19, 41},  {20.0f, 3, 19, 41},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        Playing(41, false);
        S::fn_TurnInPlace_Start(me, Behaviour(S::mfn_Bhv_Watch), 51, AtDegrees(c.degrees), kMainActor);
        EXPECT_TRUE(Runs(2, S::bhv_TurnInPlace));
        EXPECT_EQ(Get(Block(), S::mi_State), 17);
        RunTurn();
        EXPECT_EQ(Get(Block(), S::mi_TurnKind), c.kind);
        EXPECT_EQ(Get(Block(), S::mb_TurnShort), std::fabs(c.degrees) <= 90.0f ? 1 : 0);
        EXPECT_EQ(Get(Block(), S::mi_State), c.state);
        EXPECT_EQ(Action(), c.action);
    }
}

// Each kind plays its row of the table: start, loop once the start has ended, end once the loop has played
// its share; the end faces the direction and hands over to the stored behaviour and state.
TEST_F(SilhouetteTurnTest, ALongTurnPlaysItsThreeActionsAndGoesOnWithTheStoredBehaviour)
{
    Playing(41, false);
    S::fn_TurnInPlace_Start(me, Behaviour(S::mfn_Bhv_Attack), 66, AtDegrees(180.0f), kMainActor);
    RunTurn();
    EXPECT_EQ(Action(), 11);
    kit->EndAction();
    RunTurn();
    EXPECT_EQ(Get(Block(), S::mi_State), 88);
    EXPECT_EQ(Action(), 12);
    kit->Play({{0, 0}}, 0);
    kit->PlayTrack(100, 10.0f);
    RunTurn();
    EXPECT_EQ(Get(Block(), S::mi_State), 88) << "a tenth of the loop is less than the turn's share";
    kit->PlayTrack(100, 80.0f);
    RunTurn();
    EXPECT_EQ(Get(Block(), S::mi_State), 19);
    EXPECT_EQ(Action(), 13);
    kit->EndAction();
    RunTurn();
    EXPECT_EQ(Get(Block(), S::mi_State), 66);
    EXPECT_TRUE(Runs(2, S::bhv_Attack));
}

TEST_F(SilhouetteTurnTest, TheKillActionsSetTheirStatesAndTakeTheHitPoints)
{
    struct Case
    {
        std::int32_t action;
        std::int32_t state;
    };
    const Case cases[] = {{57, 165}, {58, 165}, {59, 165}, {60, 165}, {61, 7}, {62, 180}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.action);
        Set(Block(), S::mi_State, 7);
        Set(Block(), S::mi_HP, 50);
        S::fn_Action_Change(me, c.action, -1, 1, 1);
        EXPECT_EQ(Get(Block(), S::mi_State), c.state);
        EXPECT_EQ(Get(Block(), S::mi_HP), 0);
        EXPECT_TRUE(Runs(2, S::bhv_Reaction));
    }
}

// Without keepState the hooks give the state back; the enter hook switches only when asked.
TEST_F(SilhouetteTurnTest, TheHooksKeepOrGiveBackTheStateAndSwitchOnlyWhenAsked)
{
    RunOnTrack2(Behaviour(S::mfn_Bhv_Watch));
    Set(Block(), S::mi_State, 51);
    S::fn_Action_Change(me, 20, -1, 0, 0);
    EXPECT_EQ(Get(Block(), S::mi_State), 51);
    EXPECT_EQ(Get(Block(), S::mi_Action20State), 2);
    S::fn_Action_Change(me, 23, -1, 1, 0);
    EXPECT_EQ(Get(Block(), S::mi_State), 111);
    EXPECT_TRUE(Runs(2, S::bhv_Watch));
    EXPECT_EQ(Get(Block(), S::mi_WaitFlags) & S::kWaitAction, S::kWaitAction);
    S::fn_Action_Change(me, 23, -1, 1, 1);
    EXPECT_TRUE(Runs(2, S::bhv_Reaction));
}

// Leaving the weapon catch switches to the attack; with switching asked the leave hook switches back.
TEST_F(SilhouetteTurnTest, LeavingTheCatchSwitchesToTheAttackAndBackWhenAsked)
{
    for (const std::int32_t switching : {0, 1})
    {
        SCOPED_TRACE(switching);
        RunOnTrack2(Behaviour(S::mfn_Bhv_Watch));
        S::fn_Action_OnLeave(me, 30, 1, switching);
        EXPECT_EQ(Get(Block(), S::mi_State), 114);
        EXPECT_TRUE(Runs(2, switching != 0 ? S::bhv_Watch : S::bhv_Attack));
    }
}

TEST_F(SilhouetteTurnTest, AnUndrivenTurnDecaysByNinetyASecond)
{
    Set(Block(), S::mb_ItemTurn, 0);
    Set(Block(), S::mf_TurnWindow, 0.0f);
    Set(Block(), S::mf_TurnSpeed, 3.0f);
    Set(Block(), S::mv_Nav_WantedDir, MATH_Vector{0.0f, 1.0f, 0.0f});
    S::fn_Turn_Update(me);
    EXPECT_NEAR(Get(Block(), S::mf_TurnSpeed), 1.5f, 1e-4f);
    const MATH_Vector turned = Get(Block(), S::mv_Nav_Sight);
    EXPECT_GT(turned.y, 0.99f) << "1.5 radians toward the wanted sight";
    S::fn_Turn_Update(me);
    EXPECT_FLOAT_EQ(Get(Block(), S::mf_TurnSpeed), 0.0f) << "3 radians a second decay in 1/30 s";
}

// A driven turn ends on the wanted sight, never past it, and its rate stays at most pi near a path point.
TEST_F(SilhouetteTurnTest, ADrivenTurnEndsOnTheWantedSightAndItsRateStaysAtMostPi)
{
    Set(Block(), S::mf_TurnWindow, 1.0f);
    SetAt(Block(), S::maf_TurnRate, 1, 100.0f);
    SetAt(Block(), S::maf_TurnAccel, 1, 100000.0f);
    Set(Block(), S::mi_Nav_PathIndex, 0);
    SetAt(Block(), S::mav_Nav_Path, 0, Get(Block(), S::mv_Nav_Position));
    Set(Block(), S::mv_Nav_WantedDir, MATH_Vector{0.0f, 1.0f, 0.0f});
    Playing(3, false);
    S::fn_Turn_Update(me);
    EXPECT_LE(Get(Block(), S::mf_TurnSpeed), 3.14159f);
    EXPECT_GT(Get(Block(), S::mf_TurnSpeed), 3.0f);
    const MATH_Vector sight = Get(Block(), S::mv_Nav_Sight);
    EXPECT_NEAR(sight.x, 0.0f, 1e-4f);
    EXPECT_NEAR(sight.y, 1.0f, 1e-4f);
}

} // namespace silhouette_turn_test
