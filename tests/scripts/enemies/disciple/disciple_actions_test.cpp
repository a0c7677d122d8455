// The Disciple's action changes: the restart, the transition record and its report, the history, the
// behaviour switch and what entering and leaving an action sets.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/world/animation.h"

#include <gtest/gtest.h>

namespace disciple_actions_test
{
using namespace disciple_fixture;

// Sets the Disciple up with Init, then registers it. The slot number that Register returns is
// kept, because ModeBits reads the manager's mode bits by it. The tests below call the action
// functions directly and then read the results from the script block, the engine's animation data
// or the reported diagnostics.
class DiscipleActionsTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        slot = Register();
    }
    // The newest entry sits at the end of the array: 0 reads index 29, 1 reads index 28, and 29
    // reads index 0, the oldest. The argument must stay within 0 to 29.
    std::int32_t History(std::int32_t fromNewest) { return GetAt(Block(), D::mi_ActionHistory, 29 - fromNewest); }
    std::int32_t slot = -1;
};

// Action 7 is already running when it is set again, so the restart mark can only come from the
// repeated set. The loop then uses one action with two transition values, to separate the report
// from the effect.
TEST_F(DiscipleActionsTest, ARunningActionSetAgainRestartsAndATransitionIsRecordedWithItsReport)
{
    ANI_AnimData* animation = ANI_Get(discipleObject);
    AI_Act_SetAction(discipleObject, 7);
    // Cleared by hand, so that the 1 expected below must have been written by the next call.
    animation->restartMark = 0;
    D::fn_Action_Transition(disciple, 7, -1);
    EXPECT_EQ(animation->restartMark, 1) << "bit 31 reaches the engine";
    D::fn_Action_Transition(disciple, 8, -1);
    // The mark was 1 before this call, so changing to another action has to take it back to 0.
    EXPECT_EQ(animation->restartMark, 0);
    EXPECT_EQ(AI_Act_GetAction(discipleObject), 8);

    // The two values stand on either side of the limit: 20 draws the report, 21 does not.
    for (const std::int32_t transition : {20, 21})
    {
        SCOPED_TRACE(transition);
        // Without this the report from the pass with 20 would still be found in the pass with 21.
        m_diagnostics.clear();
        D::fn_Action_Transition(disciple, 9, transition);
        EXPECT_EQ(Reported("AI Debug: Invalid Transition used. The Action ID is smaller than 20"), transition == 20);
        EXPECT_EQ(AI_Act_GetAction(discipleObject), 9) << "used all the same";
        EXPECT_EQ(History(0), 9);
        // In the first pass 9 follows the 8 set before the loop. In the second 9 follows 9, so the
        // two newest entries are equal.
        EXPECT_EQ(History(1), transition == 20 ? 8 : 9) << "every set is recorded, repeats included";
    }
    const std::int32_t newest = History(0);
    D::fn_Action_Transition(disciple, -1, -1);
    EXPECT_EQ(History(0), newest) << "-1 is ignored";
}

// The last argument of fn_Action_Remember forces an entry. With 0, a value equal to the newest one
// is not stored again.
TEST_F(DiscipleActionsTest, TheHistoryKeepsOneEntryForARepeatUnlessForced)
{
    // Entries not yet written read -1, which is how the check after the second call can tell that
    // nothing was pushed.
    EXPECT_EQ(History(0), -1);
    D::fn_Action_Remember(disciple, 5, 0);
    D::fn_Action_Remember(disciple, 5, 0);
    EXPECT_EQ(History(0), 5);
    EXPECT_EQ(History(1), -1);
    D::fn_Action_Remember(disciple, 5, 1);
    EXPECT_EQ(History(1), 5);
    // Forty different values, 100 to 139, go through thirty entries. The newest is 139 and the
    // oldest 139 - 29 = 110, so 100 to 109 and the earlier fives have been pushed out.
    for (std::int32_t i = 0; i < 40; ++i)
    {
        D::fn_Action_Remember(disciple, 100 + i, 0);
    }
    EXPECT_EQ(History(0), 139);
    EXPECT_EQ(History(29), 110) << "the oldest are lost";
}

TEST_F(DiscipleActionsTest, ASwitchToTheRunningBehaviourKeepsThePreviousAndSendsNoModeBits)
{
    ASSERT_GE(slot, 0);
    RunOnTrack2(D::af_Bhv_Idle);
    // Zeroed so that any write to the previous behaviour would show.
    Set(Block(), D::af_Bhv_Previous, 0u);
    D::fn_Behavior_Switch(disciple, Behaviour(D::af_Bhv_Idle));
    EXPECT_EQ(Get(Block(), D::af_Bhv_Previous), 0u);
    EXPECT_EQ(ModeBits(slot), 0);
    {
        // The switch runs inside a scripts::Procedure that ends with this block, before the
        // results are read.
        scripts::Procedure frame(disciple);
        D::fn_Behavior_Switch(disciple, Behaviour(D::af_Bhv_Pursuit));
    }
    EXPECT_EQ(Get(Block(), D::af_Bhv_Previous), Get(Block(), D::af_Bhv_Idle));
    EXPECT_EQ(ModeBits(slot), 0x80000) << "pursuit without a target";
    {
        scripts::Procedure frame(disciple);
        D::fn_Behavior_Switch(disciple, Behaviour(D::af_Bhv_Combat));
    }
    // The comparison is exact, so the pursuit bit 0x80000 must be gone: a switch replaces the mode
    // bits and does not add to them.
    EXPECT_EQ(ModeBits(slot), 0x200000);
}

// Each row puts the Disciple in a known state and behaviour, sets one action with both apply flags
// and checks the three results. A new action with its own state or behaviour belongs in this
// table.
TEST_F(DiscipleActionsTest, EnteringAnActionGivesItsStateBehaviourAndStance)
{
    // The first four fields are the starting point, the last three the expected result. Behaviours
    // are named by their block variable, and Get or Behaviour turns the name into the function
    // value.
    struct Case
    {
        std::int32_t action;
        std::int32_t stateBefore;
        scripts::Var<std::uint32_t> running;
        scripts::Var<std::uint32_t> previous;
        std::int32_t state;
        scripts::Var<std::uint32_t> behaviour;
        std::int32_t stance;
    };
    const auto idle = D::af_Bhv_Idle;
    const auto combat = D::af_Bhv_Combat;
    const auto offline = D::af_Bhv_Offline;
    const auto pursuit = D::af_Bhv_Pursuit;
    // Some results depend on the starting point. Action 26 from state 140 returns to the previous
    // behaviour, with state 3 for idle and 51 for combat. Action 73 keeps state 140 but turns 60
    // into 130. Action 114 leaves 60 alone.
    const Case cases[] = {
        {2, 51, combat, combat, 2, idle, 26},        {36, 51, combat, combat, 51, combat, 26},
        {50, 51, combat, combat, 51, combat, 26},    {38, 51, combat, combat, 70, combat, 27},
        {42, 51, combat, combat, 62, combat, 27},    {27, 140, offline, pursuit, 140, pursuit, 27},
        {26, 140, offline, idle, 3, idle, 26},       {26, 140, offline, combat, 51, combat, 26},
        {28, 13, combat, combat, 51, combat, 28},    {73, 140, combat, combat, 140, offline, 26},
        {73, 60, combat, combat, 130, offline, 26},  {114, 60, combat, combat, 60, offline, 26},
        {117, 60, combat, combat, 180, offline, 26}, {110, 60, combat, combat, 165, offline, 26},
        {53, 51, combat, combat, 82, combat, 26},    {59, 51, combat, combat, 85, combat, 26},
        {5, 51, combat, combat, 16, pursuit, 26},    {126, 51, combat, combat, 91, combat, 26},
        {131, 51, combat, combat, 88, combat, 26},   {100, 51, combat, combat, 190, offline, 26},
    };
    AI_Instance* b = Block();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.action);
        // Everything a row can change is set again here. Since the stance starts at 26, a 27 or 28
        // in the table must come from the action itself.
        Set(b, D::mi_Guard_Stance, 26);
        Set(b, D::mi_State, c.stateBefore);
        RunOnTrack2(c.running);
        Set(b, D::af_Bhv_Previous, Get(b, c.previous));
        D::fn_ActorMode_Set(disciple, 1);
        D::fn_HP_Set(disciple, 5);
        {
            scripts::Procedure frame(disciple);
            // The last two arguments apply the action's state and its behaviour, in that order;
            // the next test turns them off.
            D::fn_Action_Set(disciple, c.action, -1, 1, 1);
        }
        EXPECT_EQ(Get(b, D::mi_State), c.state);
        EXPECT_EQ(Block()->tracks[2].function, Behaviour(c.behaviour));
        EXPECT_EQ(Get(b, D::mi_Guard_Stance), c.stance);
    }
}

TEST_F(DiscipleActionsTest, WithoutApplyFlagsTheStateAndBehaviourStay)
{
    AI_Instance* b = Block();
    Set(b, D::mi_State, 7);
    RunOnTrack2(D::af_Bhv_Combat);
    {
        scripts::Procedure frame(disciple);
        // With both flags on, action 2 would give state 2 and the idle behaviour, as the table
        // above shows. State 7 and combat therefore prove that both were held back, while the
        // action itself still changed.
        D::fn_Action_Set(disciple, 2, -1, 0, 0);
    }
    EXPECT_EQ(Get(b, D::mi_State), 7);
    EXPECT_EQ(Block()->tracks[2].function, Behaviour(D::af_Bhv_Combat));
    EXPECT_EQ(AI_Act_GetAction(discipleObject), 2);
    {
        scripts::Procedure frame(disciple);
        // Only the state flag is on, so the state moves to 5 and combat stays on track 2.
        D::fn_Action_Set(disciple, 3, -1, 1, 0);
    }
    EXPECT_EQ(Get(b, D::mi_State), 5);
    EXPECT_EQ(Block()->tracks[2].function, Behaviour(D::af_Bhv_Combat));
}

TEST_F(DiscipleActionsTest, LeavingAnAttackReleasesTheTurnAndRestoresTheStance)
{
    AI_Instance* b = Block();
    AI_Act_SetAction(discipleObject, 48);
    // 0x201 are the bits the exit must clear; 0x4 is there to show that other flags survive.
    Set(b, D::mi_ActionFlags, 0x201 | 0x4);
    Set(b, D::mi_LastAttack, 45);
    Set(b, D::mi_Guard_Stance, 27);
    Set(b, D::mi_AttackFlag, 1);
    D::fn_Action_OnExit(disciple, 48, 1, 0);
    EXPECT_EQ(Get(b, D::mi_ActionFlags), 0x4);
    EXPECT_EQ(Get(b, D::mi_LastAttack), -1);
    EXPECT_EQ(Get(b, D::mi_Guard_Stance), 26);
    EXPECT_EQ(Get(b, D::mi_AttackFlag), 0) << "the turn given back";
    EXPECT_FLOAT_EQ(Get(b, D::f_Attack_Cooldown), 0.1f);
    Set(b, D::mi_HP_Threshold, 40);
    // Hit points equal to the threshold already count, so the cooldown becomes 4 * 0.1 = 0.4.
    D::fn_HP_Set(disciple, 40);
    SetAt(b, D::mi_WeaponSlot_State, 0, 1);
    SetAt(b, D::mi_WeaponSlot_Visual, 0, 1);
    D::fn_Action_OnExit(disciple, 40, 1, 0);
    EXPECT_FLOAT_EQ(Get(b, D::f_Attack_Cooldown), 0.4f) << "four times longer at the threshold";
    EXPECT_EQ(GetAt(b, D::mi_WeaponSlot_State, 0), 2) << "slot 0 stowed";
    EXPECT_EQ(GetAt(b, D::mi_WeaponSlot_Visual, 0), 2) << "and fading out";
}

// Follows objects into the hand and out of a weapon slot, including the calls that must leave the
// slot as it is.
TEST_F(DiscipleActionsTest, TheHandAndTheWeaponSlotsTakeAndDropTheirObjects)
{
    AI_Instance* b = Block();
    OBJ_GameObject* item = Plain();
    Set(b, D::o_Channel2, kNoObject);
    D::fn_Hand_TakeObject(disciple, RefOf(item));
    EXPECT_EQ(Get(b, D::o_Weapon), RefOf(item)) << "without a channel-2 object only recorded";
    EXPECT_EQ(AI_Obj_GetFatherOrNull(item), nullptr);

    OBJ_GameObject* slotItem = Plain();
    SetAt(b, D::o_WeaponSlot, 0, RefOf(slotItem));
    SetAt(b, D::mi_WeaponSlot_State, 0, 1);
    // Any drop is refused while the air time is above zero, even though slot 0 holds an object in
    // state 1.
    Set(b, D::f_AirTime, 0.5f);
    D::fn_WeaponSlot_DropOnGround(disciple, 0);
    EXPECT_EQ(GetAt(b, D::o_WeaponSlot, 0), RefOf(slotItem)) << "airborne: nothing";
    Set(b, D::f_AirTime, 0.0f);
    // The Disciple is on the ground now, so it is the index -1 that stops the drop.
    D::fn_WeaponSlot_DropOnGround(disciple, -1);
    EXPECT_EQ(GetAt(b, D::o_WeaponSlot, 0), RefOf(slotItem));
    ObjRef taken = kNoObject;
    D::fno_WeaponSlot_Take(disciple, &taken, 0);
    EXPECT_EQ(taken, RefOf(slotItem));
    EXPECT_EQ(GetAt(b, D::o_WeaponSlot, 0), kNoObject);
    EXPECT_EQ(GetAt(b, D::mi_WeaponSlot_Visual, 0), 2);
    // The variable still holds the item from the first take, so the call has to write kNoObject
    // itself when the slot is empty.
    D::fno_WeaponSlot_Take(disciple, &taken, 0);
    EXPECT_EQ(taken, kNoObject);
}

} // namespace disciple_actions_test
