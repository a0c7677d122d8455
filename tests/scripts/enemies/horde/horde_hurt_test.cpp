// How an engaged Horde actor takes hurts: the damage with its low stage, the reactions by kind, side and
// aggressor, the answers to the striker through the combat manager, and the reaction word's requests.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/horde/horde_hurt.h"
#include "tests/support/fighter_models.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace horde_hurt_test
{
using namespace horde_fixture;

class HordeHurtTest : public HordeTest
{
protected:
    void SetUp() override
    {
        extraModels = {&fighter_models::kPlayerHit};
        HordeTest::SetUp();
        // The main actor's hitting object, there before the actor resolves its keys as a level's are.
        blade = Actor(fighter_models::kPlayerHit, false, OBJ_ID_AI);
        AI_Obj_SetPosition(blade, {5.0f, 2.0f, 0.0f});
        Start();
        Frame();
        b = Block();
        ASSERT_EQ(Get(b, H::mi_Mode), 4) << "engaged";
        Set(b, H::mi_Surface, 1);
        Set(b, H::mi_WallSide, 0);
        Set(b, H::mi_State, 53);
    }
    // A hurt from the sender of the kind and damage, coming from the direction code, handed over by the
    // combat manager as a striker's hit is; the answer.
    std::int32_t Hurt(std::int32_t kind, float damage, ObjRef sender = kMainActor, std::int32_t direction = 1,
                      std::int32_t flags = 0)
    {
        AI_Message hurt{};
        hurt.id = 1;
        hurt.sender = sender;
        hurt.f1 = damage;
        hurt.i1 = kind | (direction << 11);
        hurt.i2 = flags;
        std::int32_t answer = -1;
        fni_ActorInteraction_Hurt(manager, &answer, horde, hurt);
        return answer;
    }
    std::int32_t Action() { return AI_Act_GetAction(hordeObject); }

    AI_Instance* b = nullptr;
    OBJ_GameObject* blade = nullptr;
};

TEST_F(HordeHurtTest, TheDamageCrossesIntoTheLowStageAndThenTakesATenthOfEachHit)
{
    struct Case
    {
        std::int32_t hitPoints;
        float damage;
        std::int32_t floor;
        std::int32_t mayKill;
        std::int32_t charger;
        std::int32_t expected;
        bool lowStage;
    };
    const Case cases[] = {
        {20, 8.0f, 0, 0, 0, 12, false}, {12, 2.0f, 0, 0, 0, 10, false}, {10, 10.0f, 0, 0, 0, 4, true},
        {10, 8.0f, 0, 0, 0, 4, true},   {10, 10.0f, 0, 1, 0, 0, true},  {10, 10.0f, 0, 1, 1, 1, true},
        {10, 9.0f, 0, 1, 0, 4, true},   {4, 3.0f, 0, 0, 0, 3, false},   {2, 25.0f, 0, 0, 0, 0, false},
        {3, 20.0f, 1, 0, 0, 1, false},  {4, 0.0f, 0, 0, 0, 4, false},   {4, -2.0f, 0, 1, 0, 4, false},
        {8, 2.5f, 0, 0, 0, 6, false}, // a half rounds to even
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.hitPoints << " hit by " << c.damage << " floor " << c.floor << " kill "
                                        << c.mayKill << " charger " << c.charger);
        Set(b, H::mi_HitPoints, c.hitPoints);
        Set(b, H::mi_HitPointsLow, 5);
        Set(b, H::mi_LowStage, 0);
        Set(b, H::mb_Boost, 0);
        Set(b, H::mb_Charger, c.charger);
        H::fn_Hurt_ApplyDamage(horde, c.damage, c.floor, c.mayKill);
        EXPECT_EQ(Get(b, H::mi_HitPoints), c.expected);
        EXPECT_EQ(Get(b, H::mi_LowStage), c.lowStage ? 1 : 0);
        EXPECT_EQ(Get(b, H::mb_Boost), c.lowStage ? 1 : 0);
    }
}

// The main actor's hitting object strikes for it; the main actor (a puppet) is no foe of the actor, so its
// hits take hit points and reel the actor sideways, and a heavy hit of kind 2 fells it while answering 0.
TEST_F(HordeHurtTest, HitsReelTheActorUntilAHeavyHitFellsIt)
{
    const ObjRef from = RefOf(blade);
    struct Step
    {
        float damage;
        std::int32_t direction;
        std::int32_t hitPoints;
    };
    const Step steps[] = {{8.0f, 1, 12}, {2.0f, 2, 10}, {10.0f, 3, 4}};
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.damage);
        Set(b, H::mi_State, 53);
        EXPECT_EQ(Hurt(0, s.damage, from, s.direction), 1);
        EXPECT_EQ(Get(b, H::mi_HitPoints), s.hitPoints);
        EXPECT_GE(Action(), 120);
        EXPECT_LE(Action(), 123);
        EXPECT_NE(Get(b, H::mi_ActorFlags) & 0x100, 0);
        EXPECT_EQ(Get(b, H::mb_StrikeRequest), 0) << "the main actor's hit is no friendly hit";
        EXPECT_EQ(Get(b, H::mo_LastAggressor), kMainActor);
    }
    EXPECT_EQ(Get(b, H::mi_LowStage), 1) << "the crossing started the low stage";
    Set(b, H::mi_State, 53);
    EXPECT_EQ(Hurt(2, 15.0f, from), 0) << "kind 2 answers 0 even when it kills";
    EXPECT_EQ(Get(b, H::mi_HitPoints), 0);
    EXPECT_EQ(Action(), 124);
    EXPECT_EQ(Get(b, H::mi_State), 1002);
    EXPECT_TRUE(Runs(2, H::bhv_Down));
    // A felled actor takes no more hurts.
    EXPECT_EQ(Hurt(0, 5.0f), 0);
}

// A hit of the main actor when it is the actor's foe (of another side) and names no move of its own (move 1):
// the actor reels sideways when the move is one of its side moves, and otherwise takes the heavy reaction.
TEST_F(HordeHurtTest, AFoesHitReelsTheActorSidewaysOnlyAfterOneOfItsSideMoves)
{
    OBJ_GameObject* foe = Actor(H::kModel, false, OBJ_ID_AI);
    AI_Obj_SetPosition(foe, {6.0f, 3.0f, 0.0f});
    Set(AI_InstanceOfObject(foe), H::mi_AlliedType, 2);
    AI_Glob_SetObject(foe, 0);
    const struct
    {
        std::int32_t sideMove;
        bool sideways;
    } cases[] = {{1, true}, {7, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sideMove);
        Set(b, H::mi_State, 53);
        Set(b, H::mi_SpawnMode, 1);
        Set(b, H::mi_HitPoints, 20);
        SetAt(b, H::mai_SideMoves, 9, c.sideMove);
        EXPECT_EQ(Hurt(0, 1.0f), 1);
        EXPECT_EQ(Get(b, H::mi_AggressorMove), 1);
        EXPECT_EQ(Action() >= 120 && Action() <= 123, c.sideways) << Action();
    }
}

TEST_F(HordeHurtTest, KindsOneAndSevenFellTheActorWithoutDamage)
{
    for (const std::int32_t kind : {1, 7})
    {
        SCOPED_TRACE(kind);
        Set(b, H::mi_State, 53);
        Set(b, H::mi_HitPoints, 20);
        EXPECT_EQ(Hurt(kind, 9.0f), 1);
        EXPECT_EQ(Get(b, H::mi_HitPoints), 20);
        EXPECT_EQ(Action(), 124);
    }
}

TEST_F(HordeHurtTest, AFriendlyHitDealsNoDamageButAsksForAStrikeBack)
{
    OBJ_GameObject* friendObject = Actor(H::kModel, false, OBJ_ID_AI);
    AI_Obj_SetPosition(friendObject, {6.0f, 3.0f, 0.0f});
    Set(AI_InstanceOfObject(friendObject), H::mi_AlliedType, 1);
    EXPECT_EQ(Hurt(4, 7.0f, RefOf(friendObject)), 1);
    EXPECT_EQ(Get(b, H::mi_HitPoints), 20);
    EXPECT_EQ(Get(b, H::mb_StrikeRequest), 1);
    EXPECT_GE(Action(), 120);
    EXPECT_LE(Action(), 123);
    EXPECT_EQ(Get(b, H::mo_LastAggressor), RefOf(friendObject));
    EXPECT_EQ(Get(b, H::mv_HurtPos).x, 6.0f) << "the hurt comes from where its sender stands";
}

TEST_F(HordeHurtTest, KindSixFromAnOrdinarySenderIsKindFourAndAMissingDirectionIsThree)
{
    EXPECT_EQ(Hurt(6, 1.0f, kMainActor, 0), 1);
    EXPECT_EQ(Get(b, H::mi_HurtKind), 4);
    EXPECT_EQ(Get(b, H::mi_HurtDirection), 3);
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), "Horde:: No Direction found in the Hurt Message"),
              1);
}

TEST_F(HordeHurtTest, OnAWallWithoutASideTheReactionPlaysNothing)
{
    Set(b, H::mi_Surface, 2);
    Set(b, H::mi_WallSide, 3);
    AI_Act_SetAction(hordeObject, 25);
    EXPECT_EQ(Hurt(0, 1.0f), 0) << "step 7 on a wall finds no action";
    EXPECT_EQ(Action(), 25);
    Set(b, H::mi_State, 53);
    EXPECT_EQ(Hurt(3, 1.0f), 1) << "kind 3 plays no action and is taken";
    EXPECT_EQ(Action(), 25);
    Set(b, H::mi_WallSide, 1);
    Set(b, H::mi_State, 53);
    EXPECT_EQ(Hurt(3, 1.0f), 1);
    EXPECT_EQ(Action(), 127);
}

TEST_F(HordeHurtTest, TheReactionWordFollowsItsRequests)
{
    struct Case
    {
        std::uint32_t before;
        std::int32_t request;
        std::uint32_t after;
    };
    const Case cases[] = {
        {0, 4, 0x80000080},
        {0x80000400, 0x400, 0},
        {0, 0x400, 0x80000400},
        {0, 0x20000000, 0xA0000000},
        {0xA0000000, 0x20000000, 0},
        {0xA0000000, 4, 0xA0040000},
        {0xA0040000, 4, 0xA0050000},
        {0xC0000000, 0x40000000, 0xC0000000},
        {0xC0000000, 0x10, 0xC0400000},
        {0x90000000, 0x10, 0x90004000},
        {0x90004000, 0x10, 0},
        {0x90000000, 0x10000000, 0},
        {0x800000A0, 0x40, 0x80000040},
        {0x12345, 0x7777, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.before << " + " << c.request);
        Set(b, H::mi_ReactionFlags, static_cast<std::int32_t>(c.before));
        Set(b, H::mf_Reaction_Timer, 0.0f);
        H::fn_Reaction_Request(horde, c.request);
        EXPECT_EQ(static_cast<std::uint32_t>(Get(b, H::mi_ReactionFlags)), c.after);
        EXPECT_FLOAT_EQ(Get(b, H::mf_Reaction_Timer), 3.0f);
    }
}

} // namespace horde_hurt_test
