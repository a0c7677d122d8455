// The Brute's melee: the direction sectors, the attack and step choices, the hits it sends and what its
// zones hit, and the hand back when the enemy walks away.
#include "tests/scripts/enemies/brute/brute_fixture.h"

#include "engine/ai/natives/aidynamics.h"

#include <gtest/gtest.h>

using namespace brute_fixture;

namespace
{

// The Brute stands at (3, 0, 0) looking along x, so in the tables a positive x offset lies ahead
// of it and y lies to its side.
class BruteMeleeTest : public BruteTest
{
protected:
    void SetUp() override
    {
        BruteTest::SetUp();
        AI_Obj_SetPosition(bruteObject, {3.0f, 0.0f, 0.0f});
        Start();
        Frames(2);
        b = Block();
        // Facing comes last, so a test starts from the known pose whatever the two frames did to
        // it.
        Face();
    }
    // The Brute at (3, 0, 0) looking along x, as its history records it.
    void Face()
    {
        AI_Obj_SetPosition(bruteObject, {3.0f, 0.0f, 0.0f});
        AI_Obj_SetSightAndUp(bruteObject, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // The history is initialised after the position and sight are set, so that it starts from
        // this pose and not from the one before.
        B::fn_History_Init(brute);
    }
    std::int32_t Sector(float x, float y)
    {
        std::int32_t sector = 0;
        B::fni_Direction_GetSector(brute, &sector, {3.0f + x, y, 0.0f});
        return sector;
    }
    // The attack on an enemy at the offset from the Brute.
    std::int32_t Attack(OBJ_GameObject* enemy, const MATH_Vector& offset, std::int32_t foot)
    {
        AI_Obj_SetPosition(enemy, {3.0f + offset.x, offset.y, offset.z});
        // The chooser is passed only the sector and the squared distance. The enemy and the foot
        // side reach it through the Brute's block and have to be stored before the call.
        Set(b, B::mo_Enemy, RefOf(enemy));
        Set(b, B::mi_Foot_Side, foot);
        const MATH_Vector at = PositionOf(RefOf(enemy));
        std::int32_t sector = 0;
        B::fni_Direction_GetSector(brute, &sector, at);
        std::int32_t attack = 0;
        // The distance is squared and horizontal: an offset of (3, 0, 3) gives 9, and the height
        // has to come from the enemy's own position.
        B::fni_Attack_Choose(brute, &attack, sector, offset.x * offset.x + offset.y * offset.y);
        return attack;
    }

    AI_Instance* b = nullptr;
};

TEST_F(BruteMeleeTest, TheSectorsRoundTheSight)
{
    struct Case
    {
        float x;
        float y;
        std::int32_t sector;
    };
    // Sector 2 lies on both sides of the sight, while 3 to 6 at positive y have 7 to 10 as their
    // mirrors at negative y. The edge between 1 and 2 falls between the slopes 0.2 and 0.26, about
    // 11 and 15 degrees.
    const Case cases[] = {
        {3.0f, 0.0f, 1},  {10.0f, 2.0f, 1},   {10.0f, 2.6f, 2},  {10.0f, -2.6f, 2}, {3.0f, 2.0f, 3},
        {3.0f, -2.0f, 7}, {1.0f, 1.5f, 4},    {1.0f, -1.5f, 8},  {-1.0f, 3.0f, 5},  {-1.0f, -3.0f, 9},
        {-3.0f, 2.0f, 6}, {-3.0f, -2.0f, 10}, {-3.0f, 0.5f, 11},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(Sector(c.x, c.y), c.sector);
    }
}

TEST_F(BruteMeleeTest, TheAttackBySectorDistanceAndHeight)
{
    struct Case
    {
        MATH_Vector offset;
        std::int32_t foot;
        std::int32_t attack;
    };
    // An answer of -1 means no attack, as for the enemy at (-1, -5), whose squared distance is 26.
    // Straight ahead the foot side picks within a pair, 116 or 117 on the ground and 120 or 121
    // for an enemy 3 units up.
    const Case cases[] = {
        {{2.0f, 0.0f, 0.0f}, 0, 116},  {{2.0f, 0.0f, 0.0f}, 1, 117},   {{3.0f, 0.0f, 3.0f}, 0, 120},
        {{3.0f, 0.0f, 3.0f}, 1, 121},  {{2.0f, 2.0f, 3.0f}, 0, -1},    {{1.0f, 1.5f, 0.0f}, 0, 104},
        {{-2.0f, 0.3f, 0.0f}, 0, 118}, {{-0.7f, 0.7f, 0.0f}, 0, 122},  {{-2.8f, 2.0f, 0.0f}, 0, 126},
        {{-1.0f, -5.0f, 0.0f}, 0, -1}, {{-2.0f, -1.5f, 0.0f}, 0, 115}, {{3.9f, 0.0f, 0.0f}, 1, 127},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y << ", " << c.offset.z << " foot "
                                        << c.foot);
        EXPECT_EQ(Attack(Puppet(), c.offset, c.foot), c.attack);
    }
}

TEST_F(BruteMeleeTest, ARunnerCrossingInFrontSkipsTheSectorTable)
{
    OBJ_GameObject* runner = Plain(OBJ_ID_DYNAMIC);
    // Both velocities have the same length, so only the direction differs: across the sight gives
    // 126, while straight toward the Brute gives the 116 that a standing enemy gets at this
    // offset.
    const MATH_Vector across{0.0f, 3.0f, 0.0f};
    AI_Dyn_SetSpeed(runner, &across);
    EXPECT_EQ(Attack(runner, {2.0f, 0.0f, 0.0f}, 0), 126);
    const MATH_Vector along{-3.0f, 0.0f, 0.0f};
    AI_Dyn_SetSpeed(runner, &along);
    EXPECT_EQ(Attack(runner, {2.0f, 0.0f, 0.0f}, 0), 116);
}

TEST_F(BruteMeleeTest, AForcedAttackWinsEveryChoice)
{
    Set(b, B::mi_Attack_Forced, 110);
    EXPECT_EQ(Attack(Puppet(), {2.0f, 0.0f, 0.0f}, 0), 110);
    // The squared distance is 400 here, and the forced attack is still set after the first choice.
    EXPECT_EQ(Attack(Puppet(), {20.0f, 0.0f, 0.0f}, 0), 110);
}

TEST_F(BruteMeleeTest, TheTurnStepWaitsTwoSecondsBehindAndHalfOneAfterAFootHit)
{
    Set(b, B::mo_Enemy, kMainActor);
    struct Case
    {
        float waited;
        std::int32_t step;
    };
    // A call adds one frame to the wait before testing it against 2 seconds. At about 1/60 s a
    // frame, 1.99 becomes about 2.007 and gives step 91, while 1.9 becomes about 1.917 and gives
    // none.
    const Case cases[] = {{0.0f, -1}, {1.9f, -1}, {1.99f, 91}, {1.5f, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.waited);
        Set(b, B::mf_Turn_Wait, c.waited);
        Set(b, B::mi_Foot_Side, 0);
        std::int32_t step = 0;
        B::fni_Step_Choose(brute, &step, 11, 5.0f);
        EXPECT_EQ(step, c.step);
    }
    // A foot hit raises the wait to 1.5: half a second of turns later the step comes.
    Set(b, B::mf_Turn_Wait, 1.5f);
    std::int32_t step = -1;
    // From 1.5 the wait needs about 30 calls, so the limit of 40 leaves a margin and still ends
    // the loop if no step comes.
    for (int frame = 0; frame < 40 && step == -1; ++frame)
    {
        B::fni_Step_Choose(brute, &step, 11, 5.0f);
    }
    EXPECT_EQ(step, 91);
    // Choosing the step does not reset the wait.
    EXPECT_GE(Get(b, B::mf_Turn_Wait), 2.0f);
}

TEST_F(BruteMeleeTest, TheHitMessageAddsItsFieldsAndMayWait)
{
    OBJ_GameObject* target = Receiver();
    B::fn_Attack_SendHit(brute, RefOf(target), 5, 3, 5, 5, 2, 2, 15.0f, {1.0f, 0.0f, 0.0f}, 0.0f);
    Frame();
    ASSERT_EQ(Received().size(), 1u);
    const AI_Message& hit = Received().back().message;
    EXPECT_EQ(hit.id, 1);
    EXPECT_EQ(hit.sender, brute);
    // The kind goes to bit 8 and the argument after it to bit 14, the two fives fill bits 11 and
    // 16, and the twos go to bit 19 here and bit 21 of i2.
    EXPECT_EQ(hit.i1, 0x14 | 5 << 8 | 5 << 11 | 3 << 14 | 5 << 16 | 2 << 19);
    EXPECT_EQ(hit.i2, 2 << 21);
    EXPECT_FLOAT_EQ(hit.f1, 15.0f);
    B::fn_Attack_SendHit(brute, RefOf(target), 0, 2, 5, 5, 2, 2, 9999.0f, {}, 0.5f);
    Frame();
    EXPECT_EQ(Received().size(), 1u) << "delayed";
    // The half second of delay is about 30 frames, so 40 more are enough for the message to
    // arrive.
    Frames(40);
    ASSERT_EQ(Received().size(), 2u);
    // With kind 0 and 2 as the next argument, the same packing gives 0x14 + 0x2800 + 0x8000 +
    // 0x50000 + 0x100000 = 0x15A814.
    EXPECT_EQ(Received().back().message.i1, 0x15A814);
}

TEST_F(BruteMeleeTest, TheAttackTypeAndDamageTables)
{
    struct Case
    {
        std::int32_t action;
        std::int32_t type;
        std::int32_t damage;
    };
    const Case cases[] = {
        {37, 5, 15},  {44, 5, 15},  {106, 4, 15}, {119, 4, 15}, {108, 2, 10}, {125, 2, 10}, {130, 2, 10}, {176, 2, 10},
        {111, 1, 15}, {117, 1, 15}, {122, 3, 5},  {123, 3, 5},  {124, 7, 15}, {165, 7, 15}, {102, 0, 10}, {131, 0, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.action);
        std::int32_t type = -1;
        std::int32_t damage = -1;
        // The type found for the action feeds the damage lookup, so a wrong type can fail both
        // checks.
        B::fni_GetAttackTypeByAction(brute, &type, c.action);
        B::fni_GetDammageByAttackType(brute, &damage, type);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(damage, c.damage);
    }
    m_diagnostics.clear();
    // Starting from -1 shows that an unsupported type still writes an answer, 0, besides its
    // report.
    std::int32_t damage = -1;
    B::fni_GetDammageByAttackType(brute, &damage, 8);
    EXPECT_EQ(damage, 0);
    EXPECT_TRUE(Reported("fni_GetDammageByAttackType::Unsupported attack"));
}

TEST_F(BruteMeleeTest, AnObjectIsHitOncePerAttackAndFiveAreRemembered)
{
    // The hit takes its kind and damage from the running action, so one must be playing before any
    // object is hit.
    Playing(116, false);
    Set(b, B::mo_Enemy, kMainActor);
    std::vector<OBJ_GameObject*> targets;
    for (int i = 0; i < 6; ++i)
    {
        targets.push_back(Receiver());
    }
    B::fn_Attack_HitObject(brute, RefOf(targets[0]));
    B::fn_Attack_HitObject(brute, RefOf(targets[0]));
    EXPECT_EQ(GetAt(b, B::mai_AttackZone_Touched, 0), static_cast<std::int32_t>(RefOf(targets[0])));
    EXPECT_EQ(GetAt(b, B::mai_AttackZone_Touched, 1), 0) << "stored once";
    for (int i = 1; i < 5; ++i)
    {
        B::fn_Attack_HitObject(brute, RefOf(targets[i]));
    }
    m_diagnostics.clear();
    B::fn_Attack_HitObject(brute, RefOf(targets[5]));
    EXPECT_TRUE(Reported("AI Error: ZDE history is out of bound. Need to use a bigger array"));
    // Each call hit its object: a full list hits without storing.
    Frame();
    // Two calls on the first target, four that fill the list and one on the sixth target make 7.
    // The list limits what is stored, not what is sent.
    ASSERT_EQ(Received().size(), 7u);
    const AI_Message& hit = Received().back().message;
    EXPECT_EQ(hit.i1 & 0x700, 5 << 8) << "kind 5 for action 116";
    EXPECT_FLOAT_EQ(hit.f1, 15.0f);
}

TEST_F(BruteMeleeTest, TheEnemyWalkingAwayEndsTheMeleeAtTheEndOfAStep)
{
    RunOnTrack2(B::mfn_Fight);
    ASSERT_TRUE(Runs(2, B::bhv_Melee));
    AI_Obj_SetPosition(Puppet(), {12.0f, 0.0f, 0.0f});
    Set(b, B::mo_Enemy, kMainActor);
    Set(b, B::mi_State, 83);
    Playing(79, false, 0.5f);
    Frame();
    // The Brute is put back after the frame, so the next one measures the same 9 units to the
    // enemy.
    Face();
    EXPECT_TRUE(Runs(2, B::bhv_Melee)) << "squared distance 81 in the middle of a step";
    Playing(79, false, 0.9f);
    Frame();
    EXPECT_TRUE(Runs(2, B::bhv_Navigation));
    EXPECT_EQ(Get(b, B::mi_State), 63);
}

// The enemy 9 units away: the state's own step runs before the leave test, which then reads the action the
// step left.
TEST_F(BruteMeleeTest, TheStatesOwnStepRunsBeforeTheLeaveTest)
{
    struct Case
    {
        const char* what;
        std::int32_t state;
        std::int32_t action;
        bool ended;
        float progress;
        std::int32_t forced;
        std::int32_t action_after;
        std::int32_t state_after;
        bool melee_after;
    };
    // All rows have the enemy at squared distance 81. In the first the recovery has already put
    // action 15 in place of 102, and in the second the forced attack has replaced the step, so
    // neither leaves. In the third step 79 is still there at 0.9 and the melee ends.
    const Case cases[] = {
        {"an attack that ended is recovered from", 61, 102, true, 1.0f, -1, 15, 51, true},
        {"an attack found at a step's end starts", 83, 79, false, 0.9f, 110, 110, 61, true},
        {"no attack at a step's end: the Brute leaves", 83, 79, false, 0.9f, -1, 79, 63, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The fight is started again for each row, since a row may have ended in navigation.
        RunOnTrack2(B::mfn_Fight);
        AI_Obj_SetPosition(Puppet(), {12.0f, 0.0f, 0.0f});
        Set(b, B::mo_Enemy, kMainActor);
        // Without a victim no crushing blow can mix into the attack state.
        Set(b, B::mo_Victim, kNoObject);
        // The side starts at 0, so one flip reads as 1 while a second flip would bring it back to
        // 0.
        Set(b, B::mi_Foot_Side, 0);
        Set(b, B::mf_Rodeo_MoveWait, 0.0f);
        Set(b, B::mi_Attack_Forced, c.forced);
        Set(b, B::mi_State, c.state);
        Playing(c.action, c.ended, c.progress);
        Frame();
        Face();
        EXPECT_EQ(Action(), c.action_after);
        EXPECT_EQ(Get(b, B::mi_State), c.state_after);
        EXPECT_EQ(Get(b, B::mi_Foot_Side), 1) << "102 and a late straight step flip the foot once";
        EXPECT_EQ(Runs(2, B::bhv_Melee), c.melee_after);
        EXPECT_EQ(Runs(2, B::bhv_Navigation), !c.melee_after);
    }
    // The recovered Brute takes its next straight step and leaves at its start.
    RunOnTrack2(B::mfn_Fight);
    Set(b, B::mi_Attack_Forced, -1);
    Set(b, B::mi_Foot_Side, 0);
    Set(b, B::mi_State, 61);
    Playing(102, true, 1.0f);
    Frame();
    Face();
    EXPECT_GT(Get(b, B::mf_Rodeo_MoveWait), 0.9f);
    // This single frame both starts step 80 and switches to navigation, and the action stays on
    // the new step.
    Frame();
    EXPECT_TRUE(Runs(2, B::bhv_Navigation));
    EXPECT_EQ(Get(b, B::mi_State), 63);
    EXPECT_EQ(Action(), 80);
}

TEST_F(BruteMeleeTest, AVictimInFrontTakesTheCrushingBlowPastTheAttacksMiddle)
{
    namespace S = scripts::Enemies_Spawner;
    RunOnTrack2(B::mfn_Fight);
    OBJ_GameObject* victim = Receiver();
    AI_Obj_SetPosition(victim, {5.0f, 0.0f, 0.0f});
    Set(b, B::mo_Victim, RefOf(victim));
    Set(b, B::mo_Enemy, kMainActor);
    Set(b, B::mi_State, 61);
    Playing(116, false, 0.5f);
    Frame();
    EXPECT_TRUE(Received().empty());
    // The blow falls between 0.5 and 0.65 of the attack. Its fields equal those of the delayed hit
    // tested above, kind 0 with 9999 damage.
    Playing(116, false, 0.65f);
    Frame();
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].message.i1, 0x15A814);
    EXPECT_FLOAT_EQ(Received()[0].message.f1, 9999.0f);
    // The victim is forgotten once struck, so later frames of the same attack have no one left to
    // crush.
    EXPECT_EQ(Get(b, B::mo_Victim), kNoObject);
}

} // namespace
