// The Disciple's pursuit track: the first call of a fresh switch, the stops, the watch a blocked line hands
// over to, the engagement within reach and the approach that is not restarted while it runs.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aigrid.h"

#include <gtest/gtest.h>

namespace disciple_bhvpursuit_test
{
using namespace disciple_fixture;

// Calls the pursuit behaviour directly and checks the state, the action and the behaviour that
// track 2 is left on. SetUp registers the Disciple, gives it the main actor as target and opponent
// and puts the pursuit on track 2, where the behaviour may replace itself with the combat one. No
// game frame runs between the steps, so Place writes the positions that the update track would
// otherwise record. State 16 is the approach; 13 and 54 are the states in which the fight takes
// over.
class DiscipleBhvPursuitTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        slot = Register();
        D::fn_ActorMode_Set(disciple, 4);
        D::fn_Target_Set(disciple, kMainActor);
        Set(Block(), D::o_Opponent, kMainActor);
        RunOnTrack2(D::af_Bhv_Pursuit);
        m_diagnostics.clear();
    }
    void Run()
    {
        // bhv_Pursuit takes no arguments, so the procedure opened here tells it which Disciple it
        // acts for.
        scripts::Procedure frame(disciple);
        D::bhv_Pursuit();
    }
    std::int32_t State() { return Get(Block(), D::mi_State); }
    std::int32_t Action() { return AI_Act_GetAction(discipleObject); }
    // The recorded target and position, as the update track keeps them.
    void Place(const MATH_Vector& me, const MATH_Vector& target)
    {
        // Both places go to the object and to the block, so that checks reading either one see the
        // same distance.
        Set(Block(), D::v_Position, me);
        AI_Obj_SetPosition(discipleObject, me);
        AI_Obj_SetPosition(Puppet(), target);
        Set(Block(), D::v_TargetPosition, target);
    }
    std::int32_t slot = -1;
};

TEST_F(DiscipleBhvPursuitTest, AFreshSwitchSetsTheModeBitsAndTheApproachState)
{
    ASSERT_GE(slot, 0);
    Set(Block(), D::mi_State, 5);
    Run();
    EXPECT_EQ(State(), 16);
    EXPECT_EQ(ModeBits(slot), 0x100000) << "with a target";
    D::fn_Target_Set(disciple, kNoObject);
    Set(Block(), D::mi_State, 40);
    Run();
    EXPECT_EQ(ModeBits(slot), 0x80000) << "without one";
}

TEST_F(DiscipleBhvPursuitTest, ActionFlagTwoAndStatesTwentyOneAndTwentyTwoOnlyStop)
{
    Set(Block(), D::mi_State, 5);
    // State 5 would become 16, as in the test above. That it stays 5 shows that the flag stops the
    // call before the entry.
    Set(Block(), D::mi_ActionFlags, 0x2);
    Run();
    EXPECT_EQ(State(), 5);
    Set(Block(), D::mi_ActionFlags, 0);
    for (std::int32_t state : {21, 22})
    {
        AI_Act_SetAction(discipleObject, 7);
        Set(Block(), D::mi_State, state);
        Run();
        EXPECT_EQ(State(), state);
        EXPECT_EQ(Action(), 7);
        EXPECT_TRUE(Runs(2, D::bhv_Pursuit));
    }
}

TEST_F(DiscipleBhvPursuitTest, ABlockedLineHandsOverToTheWatch)
{
    Place({2.0f, 0.5f, 0.0f}, {-8.0f, 0.5f, 0.0f});
    // The wall stands at x = -3 across the straight line from x = 2 to x = -8, and a path search
    // that has given up (status 2) leaves no way round it.
    for (float y = -4.0f; y <= 4.0f; y += 0.5f)
    {
        const MATH_Vector wall{-3.0f, y, 0.0f};
        AI_Grid_SetCellAtPoint(&wall, 2);
    }
    Set(Block(), D::mi_Nav_Mode, 2);
    Set(Block(), D::mi_Path_Status, 2);
    Set(Block(), D::mi_State, 16);
    Run();
    EXPECT_EQ(State(), 54);
    EXPECT_TRUE(Runs(2, D::bhv_Combat));
}

TEST_F(DiscipleBhvPursuitTest, WithinReachOnFlatGroundTheDiscipleEngagesUnlessTheHeightDiffersByOne)
{
    struct Case
    {
        float height;
        bool engages;
    };
    for (const Case& c : {Case{0.0f, true}, Case{0.9f, true}, Case{1.2f, false}, Case{-1.2f, false}})
    {
        SCOPED_TRACE(c.height);
        // A row that engages leaves the combat behaviour on track 2, so the pursuit is put back
        // for every row.
        RunOnTrack2(D::af_Bhv_Pursuit);
        Place({2.0f, 0.5f, 0.0f}, {1.0f, 0.5f, c.height});
        Set(Block(), D::mi_State, 16);
        AI_Act_SetAction(discipleObject, 26);
        Run();
        EXPECT_EQ(State() == 13, c.engages);
        EXPECT_EQ(Runs(2, D::bhv_Combat), c.engages);
    }
}

TEST_F(DiscipleBhvPursuitTest, ARunningApproachIsKeptWhileThePathIsValidAndRestartedWhenItEnds)
{
    Place({2.0f, 0.5f, 0.0f}, {-6.0f, 0.5f, 0.0f});
    SetAt(Block(), D::v_Path, 0, MATH_Vector{-6.0f, 0.5f, 0.0f});
    Set(Block(), D::mi_Path_Index, 0);
    Set(Block(), D::mi_Path_Hold, 0);
    Set(Block(), D::mi_Nav_Mode, 1);
    Set(Block(), D::mi_State, 16);
    std::int32_t approach = -1;
    // Asks which approach a fresh start would take now. If it is 5, action 12 is set running,
    // otherwise 5, so a restart shows in the action.
    D::fni_Attack_ChooseAction(disciple, &approach);
    // The other approach runs: a restart would change it.
    const std::int32_t running = approach == 5 ? 12 : 5;
    AI_Act_SetAction(discipleObject, running);
    Run();
    EXPECT_EQ(Action(), running) << "the running approach goes on";
    EXPECT_EQ(State(), 16);
    kit->EndAction();
    Run();
    EXPECT_EQ(Action(), approach) << "restarted once it has ended";
}

} // namespace disciple_bhvpursuit_test
