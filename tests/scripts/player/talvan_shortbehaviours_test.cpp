// Short behaviours in the fight scene: the state-15 attack stance left by the stick or the action's end,
// the time power's start waiting for its calling action, the approach of an obstacle that gives up
// after a quarter second, the attack stance while hanging, the turn off a support into a drop, the
// push of a heavy lever, the touch-down back onto a wall run and the world slowed as the time power starts.
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/world/gameobject.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/rotatingleverex_model.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_timevars.h"
#include "tests/scripts/player/talvan_fightfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace scripts;
using talvan_fight::TalvanFightTest;

namespace talvan_shortbehaviours_test
{
// Runs single behaviours of the player by calling them directly, with the current object and
// instance set by hand, instead of waiting for a track to reach them. Each test writes the
// variables a behaviour reads, sets an action playing or ended through the kit, calls the
// behaviour and checks the action, sub-state or message that follows. Time passes only where a
// test asks for a frame, so a behaviour can be called twice at the same moment with just one
// condition changed.
class TalvanShortBehavioursTest : public TalvanFightTest
{
protected:
    // The lever's model is added in the constructor so that it is already listed when the base's
    // set-up runs.
    TalvanShortBehavioursTest() { m_otherModels.push_back(&RotatingLeverEx::kModel); }
    void SetUp() override
    {
        TalvanFightTest::SetUp();
        RealFrame(1.0f);
        Set(m_instance, Talvan::mi_PadIndex, 0);
        for (int button = 0; button < 4; ++button)
        {
            // A press time this far back keeps every button from counting as just pressed; a test
            // that wants a press stamps that button with the current time.
            SetAt(m_instance, Talvan::maf_ButtonPressTime, button, -100.0f);
        }
    }
    // The behaviours take no arguments and find the player through these two globals, so both must
    // be set before each call.
    int Run(int (*behaviour)())
    {
        AI_CurObject = m_player;
        AI_CurInstance = m_instance;
        return behaviour();
    }
    // Only the low 16 bits are kept, so the result can be compared with plain action numbers
    // whatever the upper half holds.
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
        // Set again for each case, because a case that leaves changes the sub-state to 1501 and
        // the next would start from there.
        Set(m_instance, Talvan::mi_SubState, 1520);
        Set(m_instance, Talvan::mf_StickStrength, c.stick);
        m_kit->Play({{0, 0}}, 0);
        if (c.ended)
        {
            m_kit->EndAction();
        }
        Run(Talvan::bhv_State15AttackStance);
        // Comparing two truth values checks the staying case too: with a stick of 0.2 and the
        // action still playing, neither 1501 nor action 361 may appear.
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState) == 1501, c.leaves);
        EXPECT_EQ(Action() == 361, c.leaves);
    }
}

TEST_F(TalvanShortBehavioursTest, TheTimePowerStartWaitsForItsActionAndEntersTheFightWithTheFlagClear)
{
    // The fight needs two things at once, action 649 and its end. The three runs take them in
    // turn: another action, 649 still playing, then 649 ended, and only the last enters the state.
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
    // The approach is stamped with the present moment, so the first run sees no time gone. The
    // frame of 0.3 s then passes the limit of 0.25 s.
    setVar<float>(m_player, "mf_ApproachStartTime", now);
    Run(Talvan::bhv_ClimbApproach);
    EXPECT_NE(Get(m_instance, Talvan::mi_SubState), 1031) << "still approaching";
    RealFrame(0.3f);
    Run(Talvan::bhv_ClimbApproach);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1031) << "back to movement";
}

TEST_F(TalvanShortBehavioursTest, TheHangingStanceChoosesOnlyWhenItsActionLetsIt)
{
    const struct Case
    {
        const char* what;
        std::uint8_t itemFlags; // 1: the action may not be broken off
        bool inFirstAction;     // the current action is the stance's first, past its frame 8
        bool attack;
        int button;          // pressed now (-1: none)
        std::int32_t action; // the action that plays afterwards
        bool leave;
    } cases[] = {
        {"free: the attack", 0, false, true, -1, 153, false},
        {"free: button 2 is an attack too", 0, false, false, 2, 153, false},
        {"free: button 1 goes back to the hang to let go", 0, false, false, 1, 154, true},
        {"free: button 0 goes back to the hang", 0, false, false, 0, 154, false},
        {"held by another action: nothing", 1, false, true, -1, 50, false},
        {"held by the first action past frame 8: the attack", 1, true, true, -1, 153, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each variable is given the number in its own name, so the action found playing
        // afterwards shows which variable the behaviour took it from.
        setVar<std::int32_t>(m_player, "mi_HangAction136", 136);
        setVar<std::int32_t>(m_player, "mi_HangAction151", 151);
        setVar<std::int32_t>(m_player, "mi_HangAction152", 152);
        setVar<std::int32_t>(m_player, "mi_HangAction153", 153);
        setVar<std::int32_t>(m_player, "mi_HangAction154", 154);
        Set(m_instance, Talvan::mb_LeaveRequested, 0);
        Set(m_instance, Talvan::mb_AttackRequested, c.attack ? 1 : 0);
        Set(m_instance, Talvan::mf_HangStanceTime, TIM_Clock.realTimeSeconds);
        for (int button = 0; button < 4; ++button)
        {
            SetAt(m_instance, Talvan::maf_ButtonPressTime, button,
                  button == c.button ? TIM_Clock.realTimeSeconds : -100.0f);
        }
        Talvan::fn_SetAction(m_ref, 50);
        m_kit->Play({{c.itemFlags, 0}}, 0);
        // Action 50 is set in every case. What makes the last one count as the stance's first
        // action is this variable, equal to mi_HangAction151, together with the track set to frame
        // 9 below.
        Set(m_instance, Talvan::mi_CurrentAction, c.inFirstAction ? 151 : 50);
        if (c.inFirstAction)
        {
            m_kit->PlayTrack(20, 9.0f);
        }
        Run(Talvan::bhv_HangAttackStance);
        EXPECT_EQ(Action(), c.action);
        EXPECT_EQ(Get(m_instance, Talvan::mb_LeaveRequested), c.leave ? 1 : 0);
        // A request left standing after the attack has begun would start it again on a later run.
        if (c.action == 153)
        {
            EXPECT_EQ(Get(m_instance, Talvan::mb_AttackRequested), 0) << "the request is used up";
        }
    }
}

TEST_F(TalvanShortBehavioursTest, TheTurnAndDropTurnsAboutTheSupportThenDrops)
{
    const float now = TIM_Clock.realTimeSeconds;
    // The turn starts now, lasts 0.5 s and goes from a sight along +y to one along +x, about a
    // support at (0, 0, 2).
    Set(m_instance, Talvan::mf_TurnStartTime, now);
    SetAt(m_instance, Talvan::maf_JumpParams, 0, 0.5f);
    Set(m_instance, Talvan::mv_BlendFromSight, MATH_Vector{0.0f, 1.0f, 0.0f});
    SetAt(m_instance, Talvan::mav_BlendToSight, 0, MATH_Vector{1.0f, 0.0f, 0.0f});
    Set(m_instance, Talvan::mv_BlendFromPos, MATH_Vector{0.0f, 0.0f, 2.0f});
    Set(m_instance, Talvan::mi_SubState, 1091);

    RealFrame(0.25f);
    Run(Talvan::bhv_TurnAndDrop);
    // After 0.25 of 0.5 s the sight has turned 45 degrees, so both parts are 0.7071. The player
    // stands 0.7 behind the support along that sight, at about (-0.495, -0.495, 2).
    const float half = std::sqrt(0.5f);
    EXPECT_NEAR(Sight().x, half, 1e-4f) << "half way round";
    EXPECT_NEAR(Sight().y, half, 1e-4f);
    EXPECT_NEAR(Position().x, -0.7f * half, 1e-4f) << "0.7 behind the support along the sight";
    EXPECT_NEAR(Position().y, -0.7f * half, 1e-4f);
    EXPECT_NEAR(Position().z, 2.0f, 1e-5f);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1091) << "still turning";

    // This makes 0.55 s of a 0.5 s turn, a ratio of 1.1 if it were not held at 1; the sight would
    // then swing past +x.
    RealFrame(0.3f);
    Run(Talvan::bhv_TurnAndDrop);
    EXPECT_NEAR(Sight().x, 1.0f, 1e-5f) << "the turn clamped at its end";
    EXPECT_NEAR(Position().x, -0.7f, 1e-4f);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1043) << "falling";
    float left = 0.0f;
    Talvan::fn_GetTimerLeft(m_ref, &left, 0);
    // No frame passes between the run and this reading, so the timer still shows its full 0.4 s.
    EXPECT_NEAR(left, 0.4f, 1e-5f);
}

TEST_F(TalvanShortBehavioursTest, TheLeverIsPushedOneWayAndPulledTheOther)
{
    // A free lever before the player, facing +y, turned by the player who stands off its sight.
    OBJ_GameObject* lever = Actor(RotatingLeverEx::kModel, false);
    AI_Obj_SetSightAndUp(lever, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    AI_Obj_SetSightAndUp(m_player, {1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    Set(m_instance, Talvan::mo_HangObject, RefOf(lever));
    const struct Case
    {
        const char* what;
        std::int32_t move;
        float sign; // of the lever's turn, against the push's
    } cases[] = {{"push", 4, 1.0f}, {"pull", 5, -1.0f}, {"another move pushes", 7, 1.0f}};
    // Holds the turn of the push, which the other cases are measured against, so the push has to
    // stay first in the table.
    float pushed = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The angle starts from zero each time, so what is read after the run is the turn of this
        // run alone. Each case also gets the same 0.1 s frame, which the exact comparison needs.
        setVar<float>(lever, "mf_Angle", 0.0f);
        setVar<std::int32_t>(m_player, "mi_PushPullMove", c.move);
        RealFrame(0.1f);
        Run(Talvan::bhv_LeverPush);
        const float turned = var<float>(lever, "mf_Angle");
        EXPECT_NE(turned, 0.0f);
        if (c.move == 4)
        {
            pushed = turned;
        }
        EXPECT_FLOAT_EQ(turned, c.sign * pushed);
        EXPECT_EQ(Get(m_instance, Talvan::mi_CommPosition), 12);
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_PushPullMove"), c.move) << "the lever is not locked";
    }
}

TEST_F(TalvanShortBehavioursTest, TheTouchDownAfterTheJumpUpLandsFirstAndOnlyThenRunsTheWallAgain)
{
    KeyCache<1> keys({{type::Function, Talvan::kWallRunKey}});
    keys.Refresh();
    // The touch-down runs on track 2, the track it switches.
    const std::int32_t running = AI_RunningTrack;
    const struct Case
    {
        const char* what;
        std::int32_t ended;
        std::int32_t event700;
        std::int32_t next;
        bool backOnTheWall;
    } cases[] = {
        {"the jump up's end, no event", 223, 0, 224, false},
        {"the jump up's end, the event", 223, 1, 225, false},
        {"the landing's end", 224, 0, 214, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so a wall run found here afterwards was put there by this case's
        // run.
        m_instance->tracks[2] = {};
        AI_RunningTrack = 2;
        setVar<std::int32_t>(m_player, "mb_AnimEvent700", c.event700);
        Set(m_instance, Talvan::mi_CommAction, 0);
        Talvan::fn_SetAction(m_ref, c.ended);
        m_kit->Play({{0, 0}}, 0);
        // The first run comes while the action still plays: it already writes 2 to mi_CommAction
        // but must leave the action alone. The second run, after the end, makes the choice.
        Run(Talvan::bhv_WallRunTouchDown);
        EXPECT_EQ(Get(m_instance, Talvan::mi_CommAction), 2);
        EXPECT_EQ(Action(), c.ended) << "nothing while the action plays";
        m_kit->EndAction();
        Run(Talvan::bhv_WallRunTouchDown);
        EXPECT_EQ(Action(), c.next);
        EXPECT_EQ(m_instance->tracks[2].function == keys.Function(0), c.backOnTheWall);
    }
    // A failed EXPECT does not leave the test, so this line is still reached; an ASSERT added
    // above could skip it.
    AI_RunningTrack = running;
}

TEST_F(TalvanShortBehavioursTest, TheTimePowerSlowsTheWorldSpeedsThePlayerAndTellsTheManager)
{
    Run(Talvan::bhv_TimePowerStart_OnEnter);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_TimePowerTimeScale), 0.1f);
    // The factor is the inverse of the world's scale: 0.1 times 10 is 1, so the player keeps the
    // normal pace while the world slows.
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_TimePowerPlayerFactor), 10.0f);
    EXPECT_FLOAT_EQ(AI_Time_GetTimeScale(), 0.1f);
    EXPECT_FLOAT_EQ(m_player->extended->timeFactor, 10.0f);
    // The message is looked up by its id, so others heard before it do not matter. It must be
    // found before its fields are read, hence the ASSERT.
    const auto told = std::find_if(talvan_fight::g_heard.begin(), talvan_fight::g_heard.end(),
                                   [](const talvan_fight::Heard& h) { return h.message.id == 0x100000 + 400; });
    ASSERT_NE(told, talvan_fight::g_heard.end());
    EXPECT_EQ(told->receiver, RefOf(m_manager));
    // The manager is told a pair of its own, 0.2 and 5, again inverse to each other but not the
    // 0.1 and 10 used above.
    EXPECT_FLOAT_EQ(told->message.f1, 0.2f);
    EXPECT_FLOAT_EQ(told->message.f2, 5.0f);
    EXPECT_EQ(told->message.sender, m_ref);
}

} // namespace talvan_shortbehaviours_test
