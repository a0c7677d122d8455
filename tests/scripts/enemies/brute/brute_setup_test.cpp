// The Brute's set-up, modes and messages 110 and 111, its body parts and its feet.
#include "tests/scripts/enemies/brute/brute_fixture.h"

#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"

#include <gtest/gtest.h>

using namespace brute_fixture;

namespace
{

// Checks how a Brute comes into being and changes mode: its life figures, the behaviours on its
// tracks, its bones and parts, and the grid cell it marks. Some tests make bare actors and raise
// the init event themselves, so that type, life or cell can be set beforehand; the others use
// Start on the fixture's Brute and step frames. Start leaves it in mode 1, the first frame builds
// the parts and brings mode 4, message 111 takes it to mode 2 and message 110 back to 4.
TEST_F(BruteTest, TheSetUpGivesLifeByTypeAndDifficulty)
{
    struct Case
    {
        std::int32_t type;
        std::int32_t difficulty;
        std::int32_t hp;
        std::int32_t footHp;
    };
    // Type 512 has 500 life at difficulty 1, and the others scale it by 0.75, 1.5 and 1.75: 375,
    // 750, 875. Its foot life is 60 percent of that, 300 of 500, but type 2048 has only 30
    // percent, 1800 of 6000. Type 300 has no figures, so both stay 0 and both errors are reported.
    const Case cases[] = {
        {512, 0, 375, 225}, {512, 1, 500, 300},    {512, 2, 750, 450},
        {512, 3, 875, 525}, {2048, 2, 6000, 1800}, {300, 2, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type * 10 + c.difficulty);
        OBJ_GameObject* object = Actor(B::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        AI_Instance* b = AI_InstanceOfObject(object);
        Set(b, B::mi_Type, c.type);
        // Type and difficulty are written before the init event, which works out the life from
        // them.
        Set(universe, Universe::kDifficulty, c.difficulty);
        // Emptied for each case, since the checks below also demand that no error is reported when
        // the life is valid.
        m_diagnostics.clear();
        AI_RaiseEvent(object, kEventInit);
        EXPECT_EQ(Get(b, B::mi_Mode), 1);
        EXPECT_EQ(Get(b, B::mi_HP_Max), c.hp);
        EXPECT_EQ(Get(b, B::mi_FootHP_Max), c.footHp);
        EXPECT_EQ(Get(b, B::mi_HP), c.hp);
        EXPECT_EQ(Get(b, B::mi_FootHP), c.footHp);
        EXPECT_EQ(Reported("AI Error: Actor Invalid HP"), c.hp == 0);
        EXPECT_EQ(Reported("AI Error: Actor Invalid Foot HP"), c.footHp == 0);
        EXPECT_EQ(AI_Glob_GetObject(1) == object, c.type == 2048);
        // Global object 1 is taken only by type 2048; clearing it keeps one case's object from
        // reaching the next.
        AI_Glob_ClearObject(1);
    }
}

TEST_F(BruteTest, TheStartRunsTheFrameUpdateTheBodyFollowAndTheApproach)
{
    Start();
    AI_Instance* b = Block();
    EXPECT_EQ(Get(b, B::mi_Mode), 1);
    // The same figures as type 512 at difficulty 2 in the table above.
    EXPECT_EQ(Get(b, B::mi_HP_Max), 750);
    EXPECT_EQ(Get(b, B::mi_FootHP_Max), 450);
    EXPECT_TRUE(Runs(0, B::bhv_FrameUpdate));
    EXPECT_TRUE(Runs(4, B::bhv_BodyFollow));
    EXPECT_TRUE(Runs(2, B::bhv_Approach));
    EXPECT_EQ(Get(b, B::mo_Target), kMainActor);
    EXPECT_EQ(Get(b, B::mi_Combat_TargetType), 1);
    EXPECT_EQ(Get(b, B::mo_Bone_Head), RefOf(channelObjects->Of(30)));
    EXPECT_EQ(Get(b, B::mo_Bone_HelmetPlateB), RefOf(channelObjects->Of(81)));
    EXPECT_EQ(Action(), 14);
    EXPECT_FLOAT_EQ(GetAt(b, B::maf_Turn_Accel, 3), 160.0f);
    // Only a range can be checked: the state's clock does not start from zero but somewhere
    // between 2 and 15.
    EXPECT_GE(Get(b, B::mf_State_Elapsed), 2.0f);
    EXPECT_LE(Get(b, B::mf_State_Elapsed), 15.0f);
}

TEST_F(BruteTest, EachMissingBoneIsReportedOnce)
{
    const int some[] = {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 15, 16, 30};
    // Replaces the skeleton before Start, because the bones are looked up there. The list has
    // channel 30, the head, but not 81, helmet plate B.
    Skeleton(std::begin(some), std::end(some));
    Start();
    // An exact count, so a lookup that reported again on a later pass would fail.
    EXPECT_EQ(ReportCount("Channel not in the shape set for helmet plate A"), 1);
    EXPECT_EQ(ReportCount("Channel not in the shape set for helmet plate B"), 1);
    EXPECT_FALSE(Reported("Head Channel not set"));
    EXPECT_EQ(Get(Block(), B::mo_Bone_HelmetPlateA), kNoObject);
}

TEST_F(BruteTest, TheFirstBehaviourTurnBuildsTheSevenPartsAndListsTheFeet)
{
    Start();
    // The start alone lists no feet; the parts come with the first frame.
    EXPECT_EQ(Listed(), 0);
    Frame();
    AI_Instance* b = Block();
    EXPECT_EQ(Get(b, B::mi_Mode), 4);
    for (const auto part : {B::mo_LeftFoot, B::mo_RightFoot, B::mo_LeftKnee, B::mo_RightKnee, B::mo_Body,
                            B::mo_ForeArm_A, B::mo_ForeArm_B})
    {
        EXPECT_NE(Get(b, part), kNoObject);
    }
    EXPECT_EQ(Listed(), 2) << "the two feet, no knee";
    // The zones refer to the parts themselves, so the left foot is both a body part and zone 0.
    EXPECT_EQ(GetAt(b, B::mao_AttackZone, 0), Get(b, B::mo_LeftFoot));
    EXPECT_EQ(GetAt(b, B::mao_AttackZone, 4), brute) << "the Brute is the fifth zone";
    for (std::int32_t zone = 0; zone < 5; ++zone)
    {
        EXPECT_EQ(GetAt(b, B::mai_AttackZone_State, zone), 2);
    }
    AI_Instance* foot = InstanceOf(Get(b, B::mo_RightFoot));
    ASSERT_NE(foot, nullptr);
    // A foot knows its Brute, its index (1 for the right) and the bone it hangs on, here channel
    // 5.
    EXPECT_EQ(Get(foot, BF::o_Owner), brute);
    EXPECT_EQ(Get(foot, BF::i_Foot), 1);
    EXPECT_EQ(Get(foot, BF::o_Father), RefOf(channelObjects->Of(5)));
    // A second creation builds nothing new.
    const ObjRef left = Get(b, B::mo_LeftFoot);
    // Creation has to be repeatable, as a Brute that comes online again must keep its parts and
    // not list its feet twice.
    B::fn_BodyParts_Create(brute);
    EXPECT_EQ(Get(b, B::mo_LeftFoot), left);
    EXPECT_EQ(Listed(), 2);
}

TEST_F(BruteTest, GoingOfflineAndOnlineAgainKeepsTheScaledLife)
{
    Start();
    Frame();
    AI_Instance* b = Block();
    const ObjRef left = Get(b, B::mo_LeftFoot);
    // Two rounds show that the difficulty is not applied to figures already scaled: another factor
    // of 1.5 would turn 750 into 1125.
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        SCOPED_TRACE(cycle);
        m_diagnostics.clear();
        Message(111);
        Frame();
        EXPECT_EQ(Get(b, B::mi_Mode), 2);
        EXPECT_EQ(Get(b, B::mi_State), 174);
        EXPECT_TRUE(Runs(2, B::bhv_Death));
        // Going offline empties the other tracks and leaves only the death behaviour on track 2.
        EXPECT_EQ(TrackFunction(0), nullptr);
        EXPECT_EQ(TrackFunction(1), nullptr);
        EXPECT_EQ(TrackFunction(3), nullptr);
        EXPECT_EQ(TrackFunction(4), nullptr);
        // The diagnostics are emptied in each round, so the 0 in the second means that the line is
        // logged only the first time.
        EXPECT_EQ(ReportCount("Brute:: Setup Offline: State Set"), cycle == 0 ? 1 : 0);
        // Above zero, because 110 is refused without life, and below the maximum, so that the
        // refill to 750 shows.
        Set(b, B::mi_HP, 100);
        Message(110);
        Frame();
        EXPECT_EQ(Get(b, B::mi_Mode), 4);
        EXPECT_EQ(Get(b, B::mi_HP_Max), 750);
        EXPECT_EQ(Get(b, B::mi_FootHP_Max), 450);
        EXPECT_EQ(Get(b, B::mi_HP), 750);
        EXPECT_EQ(Get(b, B::mo_LeftFoot), left) << "no new part";
        EXPECT_TRUE(Runs(0, B::bhv_FrameUpdate));
    }
}

TEST_F(BruteTest, ActivationAndDeactivationAreRefusedByModeAndWithoutLife)
{
    Start();
    Frame();
    AI_Instance* b = Block();
    Message(110);
    Frame();
    EXPECT_EQ(Get(b, B::mi_Mode), 4) << "110 while online";
    // The same message is sent with life 0 and then 10; only the second may change the mode, so
    // the life is the deciding condition.
    Set(b, B::mi_HP, 0);
    Message(111);
    Frame();
    EXPECT_EQ(Get(b, B::mi_Mode), 4) << "111 without life";
    Set(b, B::mi_HP, 10);
    Message(111);
    Frame();
    EXPECT_EQ(Get(b, B::mi_Mode), 2);
    // Mode 2 would accept 110, so the lack of life is the only ground for refusal here.
    Set(b, B::mi_HP, 0);
    Message(110);
    Frame();
    EXPECT_EQ(Get(b, B::mi_Mode), 2) << "110 without life";
}

TEST_F(BruteTest, TheSpawnerCountsAKillOnlyBelowTwoLifePoints)
{
    namespace S = scripts::Enemies_Spawner;
    // The two values lie on either side of the limit: 1 counts as a kill, 2 does not.
    for (const std::int32_t hp : {1, 2})
    {
        SCOPED_TRACE(hp);
        OBJ_GameObject* object = Actor(B::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        AI_RaiseEvent(object, kEventInit);
        AI_Instance* b = AI_InstanceOfObject(object);
        OBJ_GameObject* spawner = QuietActor(S::kModel);
        // The spawner has to know the child first, or the child count would be 0 without the Brute
        // having been taken off.
        S::fn_Child_Add(RefOf(spawner), RefOf(object));
        Set(b, B::mo_Spawner, RefOf(spawner));
        Set(b, B::mi_HP, hp);
        B::fn_Mode_Set(RefOf(object), 2);
        AI_Instance* s = AI_InstanceOfObject(spawner);
        EXPECT_EQ(Get(s, S::mi_KillCount), hp == 1 ? 1 : 0);
        // The child leaves the spawner's count in both cases; only the kill depends on the life.
        EXPECT_EQ(Get(s, S::mi_ChildCount), 0);
    }
}

TEST_F(BruteTest, OnlyACellTheBruteMarkedIsGivenBack)
{
    struct Case
    {
        std::int32_t before;
        std::int32_t blocker;
        std::int32_t marked;
        std::int32_t after;
    };
    // A cell already holding the mark is not the Brute's; one it marked gets its value back.
    const Case cases[] = {{0, 1, 1, 0}, {8, 1, 1, 8}, {32, 1, 0, 32}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.before);
        OBJ_GameObject* object = Actor(B::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        const MATH_Vector at{-6.5f, -6.5f, 0.0f};
        AI_Obj_SetPosition(object, at);
        // The cell's value and the blocker flag must be in place before the init event, which
        // marks the cell and remembers what it held.
        AI_Grid_SetCellAtPoint(&at, c.before);
        AI_Instance* b = AI_InstanceOfObject(object);
        Set(b, B::mb_Grid_Blocker, c.blocker);
        AI_RaiseEvent(object, kEventInit);
        EXPECT_EQ(Get(b, B::mb_Grid_CellMarked), c.marked);
        // 32 is the mark and stands in the cell in every case, so only the flag above tells
        // whether this Brute put it there.
        EXPECT_EQ(AI_Grid_GetCellAtPoint(&at), 32);
        // For the second case the cell goes 8, 32, 8. In the third it held 32 from the start, so
        // the restore leaves it alone and another's mark survives.
        B::fn_Grid_RestoreCell(RefOf(object));
        EXPECT_EQ(AI_Grid_GetCellAtPoint(&at), c.after);
        // All cases use the same point, so the cell is emptied before the next one.
        AI_Grid_SetCellAtPoint(&at, 0);
    }
}

} // namespace
