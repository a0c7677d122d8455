// The Brute's death: the collapse on its foot, the wait for a rider's hold, the fall in the chosen
// direction with the body made inert halfway, offline a second after the fall and removed at most 10.6 s
// later; what a light Brute leaves behind and a heavy one does not.
#include "tests/scripts/enemies/brute/brute_fixture.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjlifecycle.h"

#include <gtest/gtest.h>

using namespace brute_fixture;

namespace
{

class BruteDeathTest : public BruteTest
{
protected:
    void SetUp() override
    {
        BruteTest::SetUp();
        Start();
        Frames(2);
        b = Block();
        location = Plain();
        leftBehind = Plain();
        Set(b, B::mo_Location, RefOf(location));
        Set(b, B::mo_Death_Template, RefOf(leftBehind));
    }
    // The final blow's part A has set the collapse, the fall's direction and the death behaviour.
    void Dying(std::int32_t direction)
    {
        Set(b, B::mi_State, 170);
        Set(b, B::mi_Death_Direction, direction);
        Set(b, B::mi_Foot_Side, 1);
        RunOnTrack2(B::mfn_Offline);
    }

    AI_Instance* b = nullptr;
    OBJ_GameObject* location = nullptr;
    OBJ_GameObject* leftBehind = nullptr;
};

TEST_F(BruteDeathTest, TheBruteCollapsesFallsGoesOfflineAndIsRemoved)
{
    Dying(2);
    Set(b, B::mb_Rodeo_Hold, 1);
    KitFrame();
    EXPECT_EQ(Action(), 142) << "the collapse on the leading foot";
    EXPECT_EQ(Get(b, B::mi_State), 172);
    for (int i = 0; i < 30; ++i)
    {
        KitFrame();
    }
    EXPECT_EQ(Get(b, B::mi_State), 172) << "the rider's hold keeps it from falling";
    Set(b, B::mb_Rodeo_Hold, 0);
    int frames = 0;
    while (Get(b, B::mi_State) == 172 && frames++ < 60)
    {
        KitFrame();
    }
    EXPECT_EQ(Action(), 150) << "the fall of direction 2";
    EXPECT_EQ(Get(b, B::mi_State), 173);

    // Halfway through the fall the body goes inert: no gravity any more.
    const auto gravity = [&]
    {
        MATH_Vector g{};
        AI_Dyn_GetGravity(bruteObject, &g);
        return g.z;
    };
    while (Get(b, B::mf_Death_Time) == 0.0f && frames++ < 120)
    {
        EXPECT_LT(gravity(), 0.0f);
        KitFrame();
    }
    EXPECT_EQ(gravity(), 0.0f);
    EXPECT_EQ(Get(b, B::mo_Death_Template), kNoObject) << "the light Brute left its object";
    EXPECT_EQ(Get(b, B::mb_DeathFX_Done), 1);

    // The fall ends; a second later the Brute is offline, and 10.6 s on it is gone.
    float offlineAt = -1.0f;
    float seconds = 0.0f;
    bool gone = false;
    for (int i = 0; i < 60 * 14 && !gone; ++i)
    {
        KitFrame();
        seconds += 1.0f / 60.0f;
        if (offlineAt < 0.0f && Get(b, B::mi_Mode) == 2)
        {
            offlineAt = seconds;
            EXPECT_EQ(Get(b, B::mi_State), 174);
        }
        gone = AI_Obj_WasDestroyed(bruteObject) != 0;
    }
    ASSERT_GE(offlineAt, 0.0f);
    EXPECT_LE(offlineAt, 1.3f);
    ASSERT_TRUE(gone);
    EXPECT_LE(seconds - offlineAt, 10.7f);
    EXPECT_GE(seconds - offlineAt, 10.5f);
}

TEST_F(BruteDeathTest, AHeavyBruteLeavesNothingBehindButItsPartsStillGoInert)
{
    Set(b, B::mi_Type, 2048);
    Dying(0);
    for (int i = 0; i < 120 && Get(b, B::mf_Death_Time) == 0.0f; ++i)
    {
        KitFrame();
    }
    EXPECT_EQ(Action(), 148);
    EXPECT_NE(Get(b, B::mf_Death_Time), 0.0f) << "inert all the same";
    EXPECT_EQ(Get(b, B::mo_Death_Template), RefOf(leftBehind)) << "nothing dropped";
}

TEST_F(BruteDeathTest, AnUnknownDirectionFallsNowhereButTheDeathGoesOn)
{
    Dying(7);
    for (int i = 0; i < 40 && Get(b, B::mi_State) != 173; ++i)
    {
        KitFrame();
    }
    EXPECT_EQ(Get(b, B::mi_State), 173);
    EXPECT_EQ(Action(), 142) << "no fall action";
}

} // namespace
