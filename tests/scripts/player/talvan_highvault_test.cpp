// The high vault's second half: the first action plays out, then the quarter's second vault action (row 3
// of the table the local set-up fills) plays with layer 1 weighted; in its second item the player leaves the
// ground with the action already playing.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/world/objparts.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace scripts;

namespace talvan_highvault_test
{
// Calls one behaviour by hand, once per step, and steers it only through the action kit's item and
// end state and through the player's variables. The single test walks sub-state 1601 to 1604 and
// then out of it, so each step needs the one before.
constexpr std::int32_t kSecondVaultAction = 609;

class TalvanHighVaultTest : public TalvanTest
{
protected:
    // The flags are set in the constructor so that they are in place before the base SetUp runs.
    TalvanHighVaultTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED; }
    void SetUp() override
    {
        TalvanTest::SetUp();
        AI_Dyn_SetMass(m_player, 1.0f);
        m_kit = std::make_unique<TestActionKit>(m_player);
        Talvan::fn_LocalInit(m_ref, 0);
    }
    void TearDown() override
    {
        // The kit was built on m_player, so it goes before the base class tears down the scene.
        m_kit.reset();
        TalvanTest::TearDown();
    }
    // A behaviour takes no arguments, so the player has to be made the current object and instance
    // before the call.
    void Run()
    {
        AI_CurObject = m_player;
        AI_CurInstance = m_instance;
        Talvan::bhv_HighEnemyVault();
    }
    std::unique_ptr<TestActionKit> m_kit;
};

TEST_F(TalvanHighVaultTest, TheSecondActionFollowsTheFirstAndItsSecondItemTakesOff)
{
    // Quarter 2 is what makes row 3 of the table yield 609.
    setVar<std::int32_t>(m_player, "mi_GrabQuarter", 2);
    Set(m_instance, Talvan::mi_SubState, 1601);
    Talvan::fn_SetAction(m_ref, 605);
    m_kit->Play({{0, 0}, {0, 0}}, 0);
    Run();
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1601) << "the first action still plays";
    EXPECT_EQ(Get(m_instance, Talvan::mi_CommPosition), 2);

    m_kit->EndAction();
    Run();
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1604);
    EXPECT_EQ(AI_Act_GetAction(m_player), kSecondVaultAction);

    m_kit->Play({{0, 0}, {0, 0}}, 0);
    Run();
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1604) << "the first item: nothing yet";
    // A non-zero target goes in first, so the 0 read after the take-off shows that it was cleared.
    Set(m_instance, Talvan::mv_TurnTarget, MATH_Vector{1.0f, 0.0f, 0.0f});
    m_kit->Play({{0, 0}, {0, 0}}, 1);
    Run();
    EXPECT_NE(Get(m_instance, Talvan::mi_SubState), 1604) << "off the ground";
    EXPECT_EQ(Get(m_instance, Talvan::mv_TurnTarget).x, 0.0f);
    EXPECT_EQ(AI_Act_GetAction(m_player), kSecondVaultAction) << "no new action: the one playing goes on";
}

} // namespace talvan_highvault_test
