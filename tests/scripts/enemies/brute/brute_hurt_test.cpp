// The hits the Brute takes through the combat manager's hurt row: spacing, the foot's armour, the foot
// life then the life while down, the fall, and the helmet plates.
#include "tests/scripts/enemies/brute/brute_fixture.h"

#include "engine/ai/natives/aianimation.h"
#include "scripts/enemies/coordination/combat_manager.h"

#include <gtest/gtest.h>

using namespace brute_fixture;

namespace
{

class BruteHurtTest : public BruteTest
{
protected:
    void SetUp() override
    {
        BruteTest::SetUp();
        AI_Obj_SetPosition(bruteObject, {3.0f, 0.0f, 0.0f});
        AI_Obj_SetPosition(channelObjects->Of(4), {3.0f, 0.3f, 0.5f});
        AI_Obj_SetPosition(channelObjects->Of(5), {3.0f, -0.3f, 0.5f});
        AI_Obj_SetPosition(channelObjects->Of(30), {3.0f, 0.0f, 2.5f});
        Start();
        Frames(30);
        b = Block();
        ASSERT_EQ(Get(b, B::mi_Mode), 4);
    }
    // A hit from the player standing at x and z, looking toward the Brute along x; its answer.
    std::int32_t Hit(float damage, float x = 0.0f, float z = 0.5f, std::int32_t direction = 1)
    {
        AI_Obj_SetPosition(Puppet(), {x, 0.0f, z});
        AI_Obj_SetSightAndUp(Puppet(), {x < 3.0f ? 1.0f : -1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        AI_Message hurt{};
        hurt.id = 1;
        hurt.sender = RefOf(Puppet());
        hurt.f1 = damage;
        hurt.i1 = direction << 11;
        std::int32_t out = -1;
        Combat_Manager::fni_ActorInteraction_Hurt(manager, &out, brute, hurt);
        return out;
    }

    AI_Instance* b = nullptr;
};

TEST_F(BruteHurtTest, HitsAreSpacedByAFifthOfASecond)
{
    EXPECT_EQ(Hit(10.0f), 1);
    EXPECT_EQ(Get(b, B::mi_FootHP), 440);
    Frames(6);
    EXPECT_EQ(Hit(10.0f), 0) << "0.1 s later";
    EXPECT_EQ(Get(b, B::mi_FootHP), 440);
    Frames(7);
    EXPECT_EQ(Hit(10.0f), 1);
    EXPECT_EQ(Get(b, B::mi_FootHP), 430);
}

TEST_F(BruteHurtTest, AHitOnTheFrontOfTheFootIsBlocked)
{
    Set(b, B::mf_Turn_Wait, 0.2f);
    EXPECT_EQ(Hit(10.0f, 6.0f), 5);
    EXPECT_EQ(Get(b, B::mi_FootHP), 450);
    EXPECT_FLOAT_EQ(Get(b, B::mf_Turn_Wait), 1.5f) << "a turn toward the hitter comes sooner";
}

TEST_F(BruteHurtTest, OnlyThePlayerHurtsAndOnlyWhileTheBruteFights)
{
    AI_Message hurt{};
    hurt.id = 1;
    hurt.sender = RefOf(Plain());
    hurt.f1 = 10.0f;
    std::int32_t out = -1;
    Combat_Manager::fni_ActorInteraction_Hurt(manager, &out, brute, hurt);
    EXPECT_EQ(out, 0);
    Frames(13);
    Set(b, B::mi_Mode, 1);
    EXPECT_EQ(Hit(10.0f), 0);
    EXPECT_EQ(Get(b, B::mi_FootHP), 450);
}

TEST_F(BruteHurtTest, TheFootLifeSpentSwitchesToTheFootBrokenBehaviour)
{
    Set(b, B::mi_FootHP, 5);
    EXPECT_EQ(Hit(10.0f), 1);
    EXPECT_EQ(Get(b, B::mi_FootHP), 0);
    EXPECT_EQ(Get(b, B::mi_HP), 750) << "the life is untouched while standing";
    EXPECT_TRUE(Runs(2, B::bhv_Rodeo));
    EXPECT_EQ(Get(b, B::mi_Path_Index), -1);
    // Down, in an action of 29..75 (a rodeo move the rodeo lets play out), the life stops at 1.
    Playing(40, false);
    Set(b, B::mi_State, 151);
    Set(b, B::mi_HP, 10);
    Frames(13);
    EXPECT_EQ(Hit(50.0f), 1);
    EXPECT_EQ(Get(b, B::mi_HP), 1);
    Frames(13);
    EXPECT_EQ(Hit(50.0f), 0) << "a Brute down at 1 takes no more hits";
}

TEST_F(BruteHurtTest, HeadHitsBreakTheHelmetPlates)
{
    struct Case
    {
        std::int32_t hp;
        bool plateA;
        bool plateB;
    };
    // A plate breaks at r = HP / 500 of (0.333, 0.666] for A and at most 0.333 for B; 1000 HP takes none.
    const Case cases[] = {{1000, false, false}, {250, true, false}, {150, true, true}};
    Set(b, B::mi_FootHP, 0);
    RunOnTrack2(B::mfn_FootBroken);
    Playing(40, false);
    Set(b, B::mi_State, 151);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hp);
        Frames(13);
        Set(b, B::mi_HP, c.hp + 1);
        // From the height of the head, the head lies nearer than the feet.
        EXPECT_EQ(Hit(1.0f, 0.0f, 2.5f), 1);
        EXPECT_EQ(Get(b, B::mi_Hurt_BodyPart), 2);
        EXPECT_EQ(Get(b, B::mi_HP), c.hp);
        EXPECT_EQ(Get(b, B::mb_HelmetPlateA_Broken), c.plateA ? 1 : 0);
        EXPECT_EQ(Get(b, B::mb_HelmetPlateB_Broken), c.plateB ? 1 : 0);
    }
    EXPECT_EQ(Get(b, B::mi_Scars_Head_Count), 3);
}

TEST_F(BruteHurtTest, AHeavyBruteTakesAtMostSixHundredAHit)
{
    Set(b, B::mi_Type, 2048);
    Set(b, B::mi_FootHP, 100);
    B::fn_Hurt_ApplyDamage(brute, 1000.0f);
    EXPECT_EQ(Get(b, B::mi_FootHP), 0);
    EXPECT_EQ(Get(b, B::mi_HP), 750);
    Playing(30, false);
    Set(b, B::mi_HP, 1000);
    B::fn_Hurt_ApplyDamage(brute, 1000.0f);
    EXPECT_EQ(Get(b, B::mi_HP), 400);
}

TEST_F(BruteHurtTest, TheTenthLeftFootHurtAddsARightFootScar)
{
    Set(b, B::mi_Hurt_BodyPart, 0);
    for (int i = 0; i < 10; ++i)
    {
        B::fn_Hurt_Execute(brute);
    }
    EXPECT_EQ(Get(b, B::mi_Scars_LeftFoot_Count), 9);
    EXPECT_EQ(Get(b, B::mi_Scars_RightFoot_Count), 1);
}

} // namespace
