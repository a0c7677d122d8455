// The fight manager's questions to a Brute waiting on its approach: the fall attack on an enemy close by,
// the attack on a target in front, the test-only form that changes nothing, and the range codes.
#include "tests/scripts/enemies/brute/brute_fixture.h"

#include <gtest/gtest.h>

using namespace brute_fixture;

namespace
{

class BruteMoveChoiceTest : public BruteTest
{
protected:
    void SetUp() override
    {
        BruteTest::SetUp();
        AI_Obj_SetPosition(bruteObject, {3.0f, 0.0f, 0.0f});
        AI_Obj_SetSightAndUp(bruteObject, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Start();
        Frame();
        b = Block();
        // Just come to the approach's first state, the main actor its enemy.
        RunOnTrack2(B::mfn_Idle);
        Face();
        Set(b, B::mi_State, 1);
        Set(b, B::mf_State_Elapsed, 0.2f);
        B::fn_Target_Set(brute, kMainActor);
        m_diagnostics.clear();
    }
    void Face()
    {
        AI_Obj_SetPosition(bruteObject, {3.0f, 0.0f, 0.0f});
        AI_Obj_SetSightAndUp(bruteObject, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        B::fn_History_Init(brute);
    }
    std::int32_t Choose(std::int32_t testOnly)
    {
        std::int32_t out = -1;
        B::fnb_Attack_ChooseSpecial(brute, &out, testOnly);
        return out;
    }

    AI_Instance* b = nullptr;
};

TEST_F(BruteMoveChoiceTest, AnEnemyCloseByJustAfterTheStartTakesTheFall)
{
    // The puppet 3 units behind: no target in front, but within the fall's reach.
    EXPECT_EQ(Choose(1), 1);
    EXPECT_EQ(Get(b, B::mi_State), 1) << "the test changes nothing";
    EXPECT_EQ(Choose(0), 0) << "a move started";
    EXPECT_EQ(Get(b, B::mi_State), 7);

    // Half a second into the state the fall is over: nothing else to do.
    Set(b, B::mi_State, 1);
    Set(b, B::mf_State_Elapsed, 0.6f);
    EXPECT_EQ(Choose(1), 0);
    EXPECT_EQ(Choose(0), 1) << "free";
    EXPECT_EQ(Get(b, B::mi_State), 1);

    // Too far for the fall.
    Set(b, B::mf_State_Elapsed, 0.2f);
    AI_Obj_SetPosition(Puppet(), {-17.0f, 0.0f, 0.0f});
    B::fn_Target_Set(brute, kMainActor);
    EXPECT_EQ(Choose(0), 1);
    EXPECT_EQ(Get(b, B::mi_State), 1);
}

TEST_F(BruteMoveChoiceTest, NothingIsChosenOutsideTheApproachOrDuringAHeldCinematic)
{
    Set(b, B::mi_State, 61);
    EXPECT_EQ(Choose(1), 0);
    Set(b, B::mi_State, 1);
    Set(b, B::mi_Cinematic_Kind, 1);
    Set(b, B::mi_Cinematic_State, 3);
    EXPECT_EQ(Choose(1), 0);
    EXPECT_EQ(Choose(0), 0);
    Set(b, B::mi_Cinematic_State, 7);
    EXPECT_EQ(Choose(1), 1) << "handing over again";
}

TEST_F(BruteMoveChoiceTest, TheRangeCodes)
{
    struct Case
    {
        float distance;
        std::int32_t first, second, in;
    };
    const Case cases[] = {
        {10.0f, 5, 6, 1}, {4.9f, 5, 6, 0},   {15.0f, 6, 5, 1},  {15.1f, 6, 6, 0},  {3.0f, 1, 6, 1},
        {0.2f, 1, 1, 0},  {3.0f, 21, 22, 1}, {6.1f, 21, 22, 0}, {2.0f, 80, 80, 0}, {0.0f, 3, 3, 1},
    };
    OBJ_GameObject* other = Plain();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.distance << " " << c.first << " " << c.second);
        AI_Obj_SetPosition(other, {3.0f + c.distance, 0.0f, 0.0f});
        std::int32_t in = -1;
        B::fni_IsInRange(brute, &in, RefOf(other), c.first, c.second);
        EXPECT_EQ(in, c.in);
    }
}

// The fight manager's own frame asks the registered Brute: waiting on its approach (held by an action it
// waits out, so that only the manager can move it on) with the main actor close by, it takes the fall attack
// within the first half second of the wait and not after.
class BruteFightFrameScene : public BruteTest
{
protected:
    void SetUp() override
    {
        BruteTest::SetUp();
        using scripts::VarOf;
        Set(universe, VarOf<std::int32_t>(Universe::kVars, "Univ_CombatManagerPresent"), 1);
        Set(universe, VarOf<std::int32_t>(Universe::kVars, "Univ_FightManagerReady"), 1);
        AI_Obj_SetPosition(bruteObject, {3.0f, 0.0f, 0.0f});
        AI_Obj_SetSightAndUp(bruteObject, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Start();
        Frames(2);
        b = Block();
    }
    bool InFightManager()
    {
        AI_Instance* fight = AI_InstanceOfObject(fightObject);
        for (std::int32_t i = 0; i < 14; ++i)
        {
            if (ObjectOf(GetAt(fight, Enemies_FightManager::mao_Actors, i)) == bruteObject)
            {
                return true;
            }
        }
        return false;
    }
    // Back to the approach's wait, elapsed for the seconds, an action running that it waits out.
    void Waiting(float elapsed)
    {
        RunOnTrack2(B::mfn_Idle);
        Set(b, B::mi_State, 1);
        Set(b, B::mf_State_Elapsed, elapsed);
        Set(b, B::mi_ActionFlags, Get(b, B::mi_ActionFlags) | 1);
        Playing(2, false);
    }

    AI_Instance* b = nullptr;
};

TEST_F(BruteFightFrameScene, TheFallAttackStartsOnlyInTheFirstHalfSecondOfTheWait)
{
    ASSERT_TRUE(InFightManager()) << "the Brute joined the fight manager";
    Waiting(0.0f);
    float seconds = 0.0f;
    for (int frame = 0; frame < 60 && Get(b, B::mi_State) == 1; ++frame)
    {
        Frame();
        seconds += 1.0f / 60.0f;
    }
    EXPECT_EQ(Get(b, B::mi_State), 7) << "the fall attack";
    EXPECT_LT(seconds, 0.5f);

    Waiting(0.6f);
    for (int frame = 0; frame < 60; ++frame)
    {
        Frame();
    }
    EXPECT_EQ(Get(b, B::mi_State), 1) << "too late for the fall: the Brute waits on";
}

} // namespace
