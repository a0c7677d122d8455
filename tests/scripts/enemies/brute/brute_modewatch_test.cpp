// The Brute's track 1: the activation completed once, the light Brute's scars shown every frame, and the
// collapse of a dying Brute that its death behaviour does not play, five seconds after its fall ends.
#include "tests/scripts/enemies/brute/brute_fixture.h"

#include <gtest/gtest.h>

using namespace brute_fixture;

namespace
{

class BruteModeWatchTest : public BruteTest
{
protected:
    void SetUp() override
    {
        BruteTest::SetUp();
        Start();
        Frames(2);
        b = Block();
        Set(b, B::mo_Bone_Pelvis, RefOf(Plain()));
    }

    AI_Instance* b = nullptr;
};

TEST_F(BruteModeWatchTest, TheActivationRunsOnce)
{
    ASSERT_TRUE(Runs(1, B::bhv_ModeWatch));
    Set(b, B::mi_Mode, 1);
    Set(b, B::mi_Mode_Copy, 4);
    Frame();
    EXPECT_EQ(Get(b, B::mi_Mode), 4);
    EXPECT_EQ(Get(b, B::mi_Mode_Copy), 4);
}

TEST_F(BruteModeWatchTest, OnlyTheLightBruteShowsItsScars)
{
    ScarredPelvis();
    Set(b, B::mi_Scars_LeftFoot_Count, 1);
    Set(b, B::mi_Scars_Head_Count, 2);
    Frame();
    EXPECT_EQ(Shown(2, 31), (std::vector<int>{2, 20, 21})) << "the three groups, every frame";
    Set(b, B::mi_Type, 2048);
    Set(b, B::mi_Scars_Head_Count, 5);
    Frames(3);
    EXPECT_EQ(Shown(2, 31), (std::vector<int>{2, 20, 21})) << "the heavy Brute leaves them";
}

TEST_F(BruteModeWatchTest, TheCollapseWaitsFiveSecondsAfterTheFallEnds)
{
    // Lying after a fall, with no behaviour on track 2.
    Block()->tracks[2].function = nullptr;
    Set(b, B::mi_State, 173);
    AI_Act_SetAction(bruteObject, 148);
    float seconds = 0.0f;
    float endedAt = -1.0f;
    while (Get(b, B::mi_State) == 173 && seconds < 8.0f)
    {
        KitFrame();
        seconds += 1.0f / 60.0f;
        endedAt = endedAt < 0.0f && AI_Act_IsActionEnded(bruteObject) != 0 ? seconds : endedAt;
    }
    EXPECT_EQ(Get(b, B::mb_DeathFX_Done), 1) << "halfway through the fall";
    ASSERT_EQ(Get(b, B::mi_State), 174);
    ASSERT_GE(endedAt, 0.0f);
    EXPECT_NEAR(seconds - endedAt, 5.0f, 0.05f);
    EXPECT_FLOAT_EQ(Get(b, B::mf_Death_Delay), 10.0f);
}

} // namespace
