// A cinematic link taking hold of the Brute: the start message, the waiting and link actions, the release
// and the hand back to the fight through its spawner's slot.
#include "tests/scripts/enemies/brute/brute_fixture.h"

#include "engine/ai/natives/aiobjlifecycle.h"

#include <gtest/gtest.h>

using namespace brute_fixture;

namespace
{

class BruteCinematicTest : public BruteTest
{
protected:
    void SetUp() override
    {
        BruteTest::SetUp();
        Start();
        Frames(2);
        b = Block();
        m_diagnostics.clear();
    }
    // The start message of a link: the sender, the waiting action, kind 1 or 2, linked or not, the wait
    // and the link action.
    void Hold(ObjRef sender, std::int32_t waitAction, bool kindOne, bool linked, float wait, std::int32_t action)
    {
        AI_Message start{};
        start.id = 7;
        start.i1 = 9;
        start.i2 = action;
        start.sender = sender;
        start.vec1 = {static_cast<float>(waitAction) + 0.4f, kindOne ? 1.0f : 0.0f, linked ? 1.0f : 0.0f};
        start.f1 = wait;
        B::fn_Cinematic_Start(brute, start);
    }

    AI_Instance* b = nullptr;
};

TEST_F(BruteCinematicTest, AWaitOfZeroPlaysTheLinkActionAtOnceAndTheBruteGoesBackToTheFight)
{
    // A sender that is no cinematic link: the link release is always true.
    Hold(RefOf(Plain()), 2, true, true, 0.0f, 33);
    EXPECT_EQ(Get(b, B::mo_CinematicLink), kNoObject);
    EXPECT_EQ(Get(b, B::mi_Cinematic_State), 2) << "held and linked";
    EXPECT_EQ(Get(b, B::mi_Cinematic_WaitAction), 2) << "rounded";
    EXPECT_TRUE(Runs(2, B::bhv_CinematicLink));
    std::int32_t held = 0;
    B::fni_Cinematic_IsHeld(brute, &held);
    EXPECT_EQ(held, 1);

    B::fn_Cinematic_Play(brute);
    EXPECT_EQ(Get(b, B::mi_Cinematic_State), 4);
    EXPECT_EQ(Action(), 33);

    // The link action ends: released, the spawner's slot marked and, the spawner idle, back to the fight.
    OBJ_GameObject* spawner = Actor(Enemies_Spawner::kModel, false);
    Set(b, B::mo_Spawner, RefOf(spawner));
    Set(b, B::mo_Enemy, kMainActor);
    for (int i = 0; i < 120 && Runs(2, B::bhv_CinematicLink); ++i)
    {
        KitFrame();
    }
    EXPECT_TRUE(Runs(2, B::bhv_Melee));
    EXPECT_EQ(Get(b, B::mi_Cinematic_State), 7);
    EXPECT_EQ(Get(b, B::mb_Cinematic_Ended), 1);
}

TEST_F(BruteCinematicTest, WithoutASpawnerTheBruteWaitsInStateSix)
{
    Hold(RefOf(Plain()), 2, false, true, 0.3f, 33);
    B::fn_Cinematic_Play(brute);
    EXPECT_EQ(Get(b, B::mi_Cinematic_State), 3) << "waiting first";
    EXPECT_EQ(Action(), 2);
    for (int i = 0; i < 120; ++i)
    {
        KitFrame();
    }
    EXPECT_EQ(Get(b, B::mi_Cinematic_State), 6);
    EXPECT_TRUE(Runs(2, B::bhv_CinematicLink));
}

TEST_F(BruteCinematicTest, APlayMessageToAFreeBruteOnlyReportsAndABadActionIsReported)
{
    Message(7, 10);
    Frame();
    EXPECT_EQ(Get(b, B::mi_Cinematic_State), 0);
    EXPECT_FALSE(m_diagnostics.empty());
    m_diagnostics.clear();
    Hold(RefOf(Plain()), -1, true, true, 1.0f, 33);
    B::fn_Cinematic_Play(brute);
    EXPECT_TRUE(Reported("AI Error: Bad Animation use in cinematic"));
    Set(b, B::mi_Cinematic_Action, -1);
    Set(b, B::mo_Cinematic_ActionSource, RefOf(Plain()));
    B::fn_Cinematic_MergeActions(brute);
    EXPECT_TRUE(Reported("Action To merge is Invalid"));
}

} // namespace
