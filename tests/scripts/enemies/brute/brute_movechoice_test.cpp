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

} // namespace
