// The attack combo: the walk down the normal tree by button with the main weapon's limit and the finishing
// blows, the time-power tree from its root round to it again, the carried-object tree on either button,
// the combo window and the fight's leave hook.
#include "engine/ai/aiglobals.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/kit/trackend.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "tests/scripts/player/talvan_fightfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripts;
using talvan_fight::TalvanFightTest;

namespace talvan_combo_test
{
// Walks the combo one press at a time and compares the attack actions started and the node the
// chain stands on. The place in the chain is kept in the player's variables between presses: the
// node, the mode (1 for the time power, 2 for a carried object) and a count per button. Switching
// the time power on or off starts again from the root of the other tree, and the table tests reset
// the combo before each row so that no row inherits the last one's node.
constexpr auto mai_WeaponSlotValue = RunOf<std::int32_t>(Talvan::kVars, "mai_WeaponSlotValue");

class TalvanComboTest : public TalvanFightTest
{
protected:
    // The main weapon collected in slot 0 with the slot's value (10: no limit).
    void MainWeaponValue(std::int32_t value)
    {
        // The main weapon and collected slot 0 hold the same object; this is what ties the weapon
        // to the limit stored at index 0.
        OBJ_GameObject* weapon = Plain();
        SetAt(m_instance, Talvan::mao_CollectedWeapons, 0, RefOf(weapon));
        Set(m_instance, Talvan::mo_MainWeapon, RefOf(weapon));
        SetAt(m_instance, mai_WeaponSlotValue, 0, value);
    }
    // One press: the attack action it started, 0 for none.
    std::int32_t Step(std::int32_t secondButton, std::int32_t carried = 0)
    {
        // The count of recorded starts tells a press that starts nothing, read as 0, from one that
        // repeats the last action.
        const std::size_t before = Starts().size();
        Talvan::fn_StartComboAttack(m_ref, carried, secondButton, -2);
        return Starts().size() > before ? Recorded() : 0;
    }
    std::int32_t Node() const { return Get(m_instance, Talvan::mi_ComboNode); }
};

TEST_F(TalvanComboTest, EachPressWalksTheNormalTreeWithinTheMainWeaponsLimit)
{
    // Trace of value 2: the first press plays 736, the second the finishing 738 in place of 737,
    // and the third begins again at node 1 with 736. The node is compared as well because actions
    // alone are ambiguous: 741 ends the chain at node 4 in one row and at node 19 in another.
    const struct Case
    {
        const char* what;
        std::int32_t weaponValue;
        std::vector<std::int32_t> buttons;
        std::vector<std::int32_t> played;
        std::int32_t node;
    } cases[] = {
        {"the first button leads to node 1", 10, {0}, {736}, 1},
        {"the second button first leads to node 5", 10, {1}, {745}, 5},
        {"the first-button chain to its end, then nothing", 10, {0, 0, 0, 0, 0}, {736, 737, 739, 741, 0}, 4},
        {"value 1 stops the chain before 737; 736 keeps its blow", 1, {0, 0, 0}, {736, 0, 0}, 1},
        {"value 1 leaves the second button free", 1, {0, 1}, {736, 751}, 8},
        {"value 2 ends the chain with 738 and starts again", 2, {0, 0, 0}, {736, 738, 736}, 1},
        {"value 3 ends it with 740", 3, {0, 0, 0, 0}, {736, 737, 740, 736}, 1},
        {"value 0 blocks the first button from the root", 0, {0, 1}, {0, 745}, 5},
        {"a branch of the second button", 10, {1, 0, 0, 0}, {745, 742, 739, 741}, 19},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Talvan::fn_ResetCombo(m_ref);
        MainWeaponValue(c.weaponValue);
        std::vector<std::int32_t> played;
        for (std::int32_t button : c.buttons)
        {
            played.push_back(Step(button));
        }
        EXPECT_EQ(played, c.played);
        EXPECT_EQ(Node(), c.node);
    }
}

TEST_F(TalvanComboTest, TheSecondWeaponStrikeTakesTheActionOfTheWeaponsKind)
{
    for (const auto& [kind, action] : {std::pair{1, 749}, std::pair{3, 750}, std::pair{2, 748}, std::pair{4, 748},
                                       std::pair{5, 747}, std::pair{0, 747}})
    {
        SCOPED_TRACE(kind);
        Talvan::fn_ResetCombo(m_ref);
        HoldSecondWeaponOfKind(kind);
        // The third press is the one whose action follows the kind; the first two only bring the
        // chain there, so their results are not compared.
        Step(1);
        Step(1);
        EXPECT_EQ(Step(1), action);
    }
}

TEST_F(TalvanComboTest, TheAnnouncementCountsTheStepsAndTheKindIsTheNode)
{
    // The presses pass nodes 5 and 17, so the second message carries one step for each button and
    // node 17's number as the kind.
    Step(1);
    Step(0);
    const std::vector<AI_Message> starts = Starts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].vec1.x, 1.0f) << "first-button steps";
    EXPECT_EQ(starts[1].vec1.y, 1.0f) << "second-button steps";
    EXPECT_EQ(starts[1].vec1.z, 17.0f) << "node 17's kind";
    EXPECT_EQ(AI_Act_GetAction(m_player) & 0x7FFFFFFF, 742);
}

TEST_F(TalvanComboTest, TheTimePowerRestartsAtItsRootAndWrapsRoundIt)
{
    EXPECT_EQ(Step(0), 736);
    // Turned on with the chain at node 1 of the normal tree, so 657 on the next press shows a
    // restart from the root, not a step on from node 1.
    Set(m_instance, Talvan::mb_TimePowerOn, 1);
    std::vector<std::int32_t> played;
    for (int i = 0; i < 6; ++i)
    {
        played.push_back(Step(0));
    }
    // Node 4 leads back to the root, which has no blow: the chain moves on and counts the step.
    EXPECT_EQ(played, (std::vector<std::int32_t>{657, 658, 659, 660, 0, 657}));
    EXPECT_EQ(Get(m_instance, Talvan::mi_ComboMode), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_ComboCountA), 6) << "the mode change reset the count";
    EXPECT_EQ(Starts().back().vec1.z, 77.0f) << "node 1 plus 76";
    EXPECT_EQ(Step(1), 0) << "the second button leads nowhere";
    EXPECT_EQ(Node(), 0);

    Set(m_instance, Talvan::mb_TimePowerOn, 0);
    EXPECT_EQ(Step(1), 745) << "back in the normal tree from its root";
    EXPECT_EQ(Get(m_instance, Talvan::mi_ComboCountB), 1);
}

TEST_F(TalvanComboTest, ACarriedObjectsAttackFollowsTheFirstRowOnEitherButton)
{
    Set(m_instance, Talvan::mo_CarryObject, RefOf(Plain()));
    std::vector<std::int32_t> played;
    for (std::int32_t button : {1, 0, 1, 1})
    {
        played.push_back(Step(button, 1));
    }
    // The third press starts no blow and the fourth begins over with 777; the button does not
    // matter.
    EXPECT_EQ(played, (std::vector<std::int32_t>{777, 778, 0, 777}));
    EXPECT_EQ(Get(m_instance, Talvan::mi_ComboMode), 2);
}

TEST_F(TalvanComboTest, AFightMovesFirstStepPlacesTheChain)
{
    // Sets the chain as if the first step had been made with the given button: 1 leads to node 5
    // and then 742, the same as pressing it.
    Talvan::fn_SetComboAfterFirstStep(m_ref, 1);
    EXPECT_EQ(Node(), 5);
    EXPECT_EQ(Step(0), 742);
    Talvan::fn_SetComboAfterFirstStep(m_ref, 0);
    EXPECT_EQ(Node(), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_ComboCountA), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_ComboCountB), 0);
    EXPECT_EQ(Step(0), 737);
}

TEST_F(TalvanComboTest, TheWindowClosesOnlyInAnItemWithFlag2AtABlockedNode)
{
    MainWeaponValue(1);
    std::int32_t open = -1;
    m_kit->Play({{2, 0}}, 0);
    Set(m_instance, Talvan::mi_ComboNode, 1);
    Talvan::fn_CheckComboWindow(m_ref, &open);
    EXPECT_EQ(open, 1) << "736 lies within the weapon's limit";
    Set(m_instance, Talvan::mi_ComboNode, 2);
    Talvan::fn_CheckComboWindow(m_ref, &open);
    EXPECT_EQ(open, 0) << "737 lies past the weapon's limit";
    m_kit->Play({{0, 0}}, 0);
    // The node is still the blocked 2; only the item's flag has changed, and that alone opens the
    // window.
    Talvan::fn_CheckComboWindow(m_ref, &open);
    EXPECT_EQ(open, 1) << "outside an item with flag 2";
}

TEST_F(TalvanComboTest, LeavingTheFightRemovesItsListenersAndResetsTheCombo)
{
    Step(1);
    Step(0);
    AI_Flow_SetEventListener(m_player, m_player, 10, Compiled([] { return kGoOn; }));
    AI_Flow_SetEventListener(m_player, m_player, 11, Compiled(Talvan::bhv_Fight_OnLeave));
    AI_CurObject = m_player;
    AI_CurInstance = m_instance;
    // Cleared first so that the 1 found afterwards is known to come from the hook.
    Set(m_instance, Talvan::mb_InFight, 0);
    EXPECT_EQ(Talvan::bhv_Fight_OnLeave(), kGoOn);
    EXPECT_EQ(Node(), 0);
    EXPECT_EQ(Get(m_instance, Talvan::mi_ComboCountA), 0);
    EXPECT_EQ(Get(m_instance, Talvan::mi_ComboCountB), 0);
    EXPECT_EQ(Get(m_instance, Talvan::mb_InFight), 1);
    for (std::uint32_t i = 0; i < m_instance->listenerCount; ++i)
    {
        EXPECT_EQ(AI_Listeners(m_instance)[i].function, nullptr) << "listener " << i << " removed";
    }
    // Removal empties an entry without shrinking the list; at least two entries mean the loop
    // above had something to check.
    EXPECT_GE(m_instance->listenerCount, 2u);
}

} // namespace talvan_combo_test
