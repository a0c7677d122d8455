// The grab attack in the fight scene: its start by kind and quarter (the grab action, the quarter's angle,
// the grab point and the two free zones), the refusal of a quarter outside 0 to 3, and the behaviour's
// finishing attack and fight entry by the grab's situation.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_grabattack.h"
#include "scripts/player/talvan_states.h"
#include "tests/scripts/player/talvan_fightfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripts;

namespace talvan_grabattack_test
{
using namespace talvan_fight;
// Starts the grab attack with fn_StartGrabAttack and steps bhv_GrabAttack by hand, ending the
// current action between runs to push it from sub-state 3001 through 3002 into the fight. Results
// are read from the player's variables, his action, the free zones and the reports caught by an
// observer. The zones and the observer reach beyond one test, so SetUp and TearDown both reset
// them.
constexpr auto mai_GrabAttackActions = RunOf<std::int32_t>(Talvan::kVars, "mai_GrabAttackActions");
constexpr auto mai_GrabAttackActionsAlt = RunOf<std::int32_t>(Talvan::kVars, "mai_GrabAttackActionsAlt");

class TalvanGrabAttackTest : public TalvanFightTest
{
protected:
    void SetUp() override
    {
        TalvanFightTest::SetUp();
        for (std::int32_t q = 0; q < 4; ++q)
        {
            // The numbers tell table and quarter apart at a glance: 702 can only be the second
            // table's entry for quarter 2.
            SetAt(m_instance, mai_GrabAttackActions, q, 600 + q);
            SetAt(m_instance, mai_GrabAttackActionsAlt, q, 700 + q);
        }
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.5f});
        m_target = Plain();
        // The target's height of 3 differs from the player's 0.5, so a test can tell whose height
        // the grab point took.
        AI_Obj_SetPosition(m_target, {1.0f, 2.0f, 3.0f});
        Enemies_FightManager::fn_FreeZone_Clear(m_freeZones, -1);
        Diag_SetObserver(Observe, this);
    }
    void TearDown() override
    {
        // The observer holds a pointer to this fixture, so it is taken off before the fixture
        // goes; a later report would otherwise reach a destroyed object.
        Diag_SetObserver(nullptr, nullptr);
        Enemies_FightManager::fn_FreeZone_Clear(m_freeZones, -1);
        TalvanFightTest::TearDown();
    }
    // Static because the observer is a plain function pointer; the fixture comes back through
    // self. Only the text is kept, not the values sent with it.
    static void Observe(void* self, const char* text, const float*, int)
    {
        static_cast<TalvanGrabAttackTest*>(self)->m_diagnostics.push_back(text);
    }
    bool HasZone(std::int32_t id)
    {
        // The search leaves or writes -1 when no zone has the id.
        std::int32_t index = -1;
        Enemies_FightManager::fni_FreeZone_Find(m_freeZones, &index, id);
        return index != -1;
    }
    void RunBehaviour()
    {
        // The behaviour takes no arguments, so object and instance are set before each run. Its
        // return value is checked as 1000 in every sub-state these tests pass through.
        AI_CurObject = m_player;
        AI_CurInstance = m_instance;
        EXPECT_EQ(Talvan::bhv_GrabAttack(), 1000);
    }

    OBJ_GameObject* m_target = nullptr;
    std::vector<std::string> m_diagnostics;
};

TEST_F(TalvanGrabAttackTest, TheStartTakesTheActionOfTheKindsTableAndTheQuartersAngle)
{
    struct Case
    {
        std::int32_t kind;
        std::int32_t quarter;
        std::int32_t action;
        float angle;
    };
    // The kind picks the table and the quarter the entry in it. The angles do not rise with the
    // quarter: 0, then minus a half turn, minus a quarter turn and plus a quarter turn.
    const Case cases[] = {{1, 0, 600, 0.0f}, {1, 1, 601, -3.141593f}, {2, 2, 702, -1.570796f}, {2, 3, 703, 1.570796f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.quarter);
        Talvan::fn_StartGrabAttack(m_ref, c.kind, c.quarter, RefOf(m_target), {1.0f, 2.0f, 3.0f});
        EXPECT_EQ(AI_Act_GetAction(m_player), c.action);
        EXPECT_FLOAT_EQ(var<float>(m_player, "mf_GrabQuarterAngle"), c.angle);
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_GrabQuarter"), c.quarter);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), 31);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 3001);
    }
    EXPECT_TRUE(HasZone(8));
    EXPECT_TRUE(HasZone(9));
    EXPECT_TRUE(m_diagnostics.empty());
}

TEST_F(TalvanGrabAttackTest, WithoutAHoldEdgeTheGrabPointIsTheTargetAtThePlayersHeight)
{
    Talvan::fn_StartGrabAttack(m_ref, 1, 0, RefOf(m_target), {1.0f, 2.0f, 3.0f});
    const MATH_Vector grab = var<MATH_Vector>(m_player, "mv_ClimbFrameTarget");
    EXPECT_FLOAT_EQ(grab.x, 1.0f);
    EXPECT_FLOAT_EQ(grab.y, 2.0f);
    // The call is given z = 3, yet the point keeps the target's x and y and takes 0.5 from the
    // player.
    EXPECT_FLOAT_EQ(grab.z, 0.5f);
    const MATH_Vector from = var<MATH_Vector>(m_player, "mv_GrabHoldPos");
    EXPECT_FLOAT_EQ(from.z, 0.5f) << "the motion starts where the player stands";
}

TEST_F(TalvanGrabAttackTest, AQuarterOutsideTheFourStartsNothing)
{
    // The nearest values on either side of the valid range 0 to 3.
    for (const std::int32_t quarter : {-1, 4})
    {
        SCOPED_TRACE(quarter);
        m_diagnostics.clear();
        // A state other than the 31 that a start sets, so an unchanged 10 proves the refusal came
        // before any state change.
        Set(m_instance, Talvan::mi_State, 10);
        Talvan::fn_StartGrabAttack(m_ref, 1, quarter, RefOf(m_target), {1.0f, 2.0f, 3.0f});
        EXPECT_EQ(m_diagnostics, std::vector<std::string>{" Talvan : i_Quarter not valid for Grab"});
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), 10);
        EXPECT_FALSE(HasZone(8));
        EXPECT_FALSE(HasZone(9));
    }
}

TEST_F(TalvanGrabAttackTest, TheFinishingAttackAndTheFightFollowTheGrabsSituation)
{
    struct Case
    {
        const char* what;
        std::int32_t kind;
        bool secondWeapon;
        std::int32_t attack;
        std::int32_t fightAction;
    };
    // The kind is tested before the weapon: kind 2 gives 638 even with a second weapon held. For
    // kind 1 the weapon decides between 645 and 644, and the fight action goes with the attack
    // chosen.
    const Case cases[] = {
        {"kind 2, whatever is held", 2, true, 638, 639},
        {"a second weapon held", 1, true, 645, 647},
        {"the plain grab", 1, false, 644, 646},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HoldSecondWeaponOfKind(c.secondWeapon ? 1 : 0);
        Talvan::fn_StartGrabAttack(m_ref, c.kind, 0, RefOf(m_target), {1.0f, 2.0f, 3.0f});
        // The case before closed with an ended action, so playback is set going again; the first
        // run must find the grab unfinished to stay in 3001.
        m_kit->Play({{0, 0}}, 0);
        RunBehaviour();
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 3001) << "the grab plays on";
        m_kit->EndAction();
        RunBehaviour();
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 3002);
        EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, c.attack);
        // This ends the finishing attack, not the grab; only then does the behaviour hand over to
        // the fight.
        m_kit->EndAction();
        RunBehaviour();
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), Talvan::state::Fight);
        EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, c.fightAction);
    }
}

} // namespace talvan_grabattack_test
