// Short behaviours in the fight scene: the state-15 attack stance left by the stick or the action's end,
// the time power's start waiting for its calling action, and the approach of an obstacle that gives up
// after a quarter second.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_timevars.h"
#include "tests/scripts/player/talvan_fightfixture.h"

#include <gtest/gtest.h>

using namespace scripts;
using talvan_fight::TalvanFightTest;

namespace
{
class TalvanShortBehavioursTest : public TalvanFightTest
{
protected:
    void SetUp() override
    {
        TalvanFightTest::SetUp();
        RealFrame(1.0f);
        Set(m_instance, Talvan::mi_PadIndex, 0);
        for (int button = 0; button < 4; ++button)
        {
            SetAt(m_instance, Talvan::maf_ButtonPressTime, button, -100.0f);
        }
    }
    int Run(int (*behaviour)())
    {
        AI_CurObject = m_player;
        AI_CurInstance = m_instance;
        return behaviour();
    }
    std::int32_t Action() const { return AI_Act_GetAction(m_player) & 0xFFFF; }
};

TEST_F(TalvanShortBehavioursTest, TheStateFifteenStanceLeavesOnAStickAboveAQuarterOrAtTheActionsEnd)
{
    const struct
    {
        float stick;
        bool ended;
        bool leaves;
    } cases[] = {{0.2f, false, false}, {0.3f, false, true}, {0.2f, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stick);
        Set(m_instance, Talvan::mi_SubState, 1520);
        Set(m_instance, Talvan::mf_StickStrength, c.stick);
        m_kit->Play({{0, 0}}, 0);
        if (c.ended)
        {
            m_kit->EndAction();
        }
        Run(Talvan::bhv_State15AttackStance);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState) == 1501, c.leaves);
        EXPECT_EQ(Action() == 361, c.leaves);
    }
}

TEST_F(TalvanShortBehavioursTest, TheTimePowerStartWaitsForItsActionAndEntersTheFightWithTheFlagClear)
{
    Talvan::fn_SetAction(m_ref, 100);
    Run(Talvan::bhv_TimePowerStart);
    EXPECT_NE(Get(m_instance, Talvan::mi_State), Talvan::state::Fight) << "another action plays";
    Talvan::fn_SetAction(m_ref, 649);
    m_kit->Play({{0, 0}}, 0);
    Talvan::fn_SetAction(m_ref, 649);
    Run(Talvan::bhv_TimePowerStart);
    EXPECT_NE(Get(m_instance, Talvan::mi_State), Talvan::state::Fight) << "649 still plays";
    m_kit->EndAction();
    Run(Talvan::bhv_TimePowerStart);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), Talvan::state::Fight);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_TimePowerOn"), 0) << "the manager's flag is clear";
}

TEST_F(TalvanShortBehavioursTest, TheClimbApproachGivesUpAfterAQuarterSecond)
{
    Set(m_instance, Talvan::mv_TurnTarget, MATH_Vector{0.0f, 1.0f, 0.0f});
    float now = 0.0f;
    Talvan::fn_GetRealTime(m_ref, &now);
    setVar<float>(m_player, "mf_ApproachStartTime", now);
    Run(Talvan::bhv_ClimbApproach);
    EXPECT_NE(Get(m_instance, Talvan::mi_SubState), 1031) << "still approaching";
    RealFrame(0.3f);
    Run(Talvan::bhv_ClimbApproach);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1031) << "back to movement";
}

} // namespace
