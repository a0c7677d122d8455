// The boss model's behaviours and mechanics: a set-up boss goes online on its first behaviour frame, the
// choices of the idle fight state, the evasion chooser, the move's options by boss, the due tests, the
// duel's struggle and hold, the placement blend and the removal after death.
#include "tests/scripts/enemies/boss_fights/sivrena_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/base/engclock.h"
#include "scripts/enemies/boss_fights/sivrena_fight.h"
#include "scripts/enemies/boss_fights/sivrena_hooks.h"
#include "scripts/enemies/boss_fights/sivrena_small.h"

#include <gtest/gtest.h>

namespace sivrena_fight_test
{
using namespace sivrena_fixture;

// The tests put a boss into a chosen state and action, run single behaviour frames by hand and
// read the state and action that result. State numbers tell what the boss has decided (53 idle,
// 160 moving, 162 evading, 201 attacking), while the action number is what it plays. Where a
// decision has its own function, such as the evasion chooser or the due tests, that function is
// called directly without a frame. Time passes by the frame length given to Run, so timers advance
// in known steps.
class SivrenaFightTest : public SivrenaTest
{
protected:
    static void Run(OBJ_GameObject* boss, int (*track)(), float dt = 0.1f)
    {
        // The frame time has to be set before the behaviour runs, since the timers it counts down
        // take their step from the clock.
        TIM_Clock.frameTime = dt;
        // The behaviours take no argument; the procedure opened here tells them which object they
        // run for and must stay open during the call.
        scripts::Procedure frame(RefOf(boss));
        track();
    }
};

TEST_F(SivrenaFightTest, ABossSetUpGoesOnlineOnItsFirstBehaviourFrame)
{
    for (int (*behaviour)() : {S::bhv_Idle, S::bhv_Fight, S::bhv_Special})
    {
        // The boss is set up and started but not put online by the fixture, because going online
        // is what the behaviour has to do. A new boss is needed per behaviour, as the step from
        // set up to online happens once.
        OBJ_GameObject* boss = Boss();
        Start(boss);
        AI_Instance* b = AI_InstanceOfObject(boss);
        EXPECT_EQ(Get(b, S::mi_Mode), S::kModeSetUp);
        Run(boss, behaviour);
        EXPECT_EQ(Get(b, S::mi_Mode), S::kModeOnline);
        EXPECT_EQ(ObjectOf(kSecondSlot), boss);
        EXPECT_TRUE(ListedByTheCombatManager(RefOf(boss)));
    }
}

TEST_F(SivrenaFightTest, TheIdleStateWithATargetTakesTheFirstChoiceThatAnswersYes)
{
    // A cell value of 32 stands for a held cell and 0 for a free one. In the action column -100
    // means unchanged and -1 means either of the two jumps, because the side is then random.
    const struct
    {
        const char* what;
        std::int32_t back, left, right;
        std::int32_t requested;
        std::int32_t state;  // after the frame
        std::int32_t action; // the action set, -100 none
    } rows[] = {
        {"an attack granted", 0, 0, 0, 1, 201, -100},
        {"a wall of held cells behind and open to the right: jump aside", 32, 0, 32, 0, 162, 127},
        {"held cells behind, open on both sides: a random side", 32, 0, 0, 0, 162, -1},
        {"held all round: no jump", 32, 32, 32, 0, 53, -100},
        {"nothing wanted", 0, 32, 32, 0, 53, -100},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        OBJ_GameObject* boss = OnlineBoss();
        AI_Instance* b = AI_InstanceOfObject(boss);
        Set(b, S::mo_Target, kMainActor);
        Set(b, S::mi_State, 53);
        Set(b, S::mi_Nav_CellBack, row.back);
        Set(b, S::mi_Nav_CellLeft, row.left);
        Set(b, S::mi_Nav_CellRight, row.right);
        Set(b, S::mi_Attack_Requested, row.requested);
        // Sight and wanted direction are the same, so there is no angle left to turn through.
        Set(b, S::mv_Nav_Sight, MATH_Vector{-1.0f, 0.0f, 0.0f});
        Set(b, S::mv_Nav_WantedDir, MATH_Vector{-1.0f, 0.0f, 0.0f});
        AI_Obj_SetPosition(boss, {3.0f, 0.0f, 0.0f});
        // ChangedTo compares against this action, so it must be read before the frame runs.
        const std::int32_t before = AI_Act_GetAction(boss);
        Run(boss, S::bhv_Fight);
        EXPECT_EQ(Get(b, S::mi_State), row.state) << "the evasive jump's own state";
        const std::int32_t action = ChangedTo(boss, before);
        if (row.action == -1)
        {
            EXPECT_TRUE(action == 127 || action == 128) << action;
            // The random jump also has to set a turn hold of 0.5.
            EXPECT_FLOAT_EQ(Get(b, S::mf_Turn_Hold), 0.5f);
        }
        else
        {
            EXPECT_EQ(action, row.action);
        }
    }
}

TEST_F(SivrenaFightTest, TheEvasionChooserStepsBackOrToTheOpenSideAndRollsWhenBothOrNeitherAre)
{
    // One open side wins even when the way back is free: back 0, left 32, right 0 gives 128. The
    // step back, 35, is taken when both sides are held and the back is free. With both sides open,
    // or all three held, the answer is 127 or 128 at random.
    const struct
    {
        std::int32_t back, left, right;
        std::int32_t action; // -1: 127 or 128
    } rows[] = {{0, 32, 32, 35}, {32, 32, 32, -1}, {0, 32, 0, 128}, {0, 0, 32, 127}, {0, 0, 0, -1}, {32, 0, 0, -1}};
    OBJ_GameObject* boss = OnlineBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.back << " " << row.left << " " << row.right);
        Set(b, S::mi_Nav_CellBack, row.back);
        Set(b, S::mi_Nav_CellLeft, row.left);
        Set(b, S::mi_Nav_CellRight, row.right);
        std::int32_t action = 0;
        S::fni_Evade_Action(RefOf(boss), &action);
        if (row.action == -1)
        {
            EXPECT_TRUE(action == 127 || action == 128) << action;
        }
        else
        {
            EXPECT_EQ(action, row.action);
        }
    }
}

TEST_F(SivrenaFightTest, OnlyTorveliAndOtherKindsAttackStraightFromAMove)
{
    // Kind 0 is neither of the two named bosses and must behave like Torveli here.
    for (const std::int32_t kind : {S::kKindSivrena, S::kKindTorveli, 0})
    {
        SCOPED_TRACE(kind);
        OBJ_GameObject* boss = OnlineBoss(kind);
        AI_Instance* b = AI_InstanceOfObject(boss);
        Set(b, S::mo_Target, kMainActor);
        Set(b, S::mv_Target_Dir, MATH_Vector{-1.0f, 0.0f, 0.0f});
        Set(b, S::mv_Nav_Sight, MATH_Vector{-1.0f, 0.0f, 0.0f});
        Set(b, S::mi_State, 160);
        Set(b, S::mi_Attack_Requested, 1);
        // The wait flags are cleared and action 30 is marked as ended, so the frame is free to
        // choose what follows the move.
        Set(b, S::mi_WaitFlags, 0);
        Playing(boss, 30, true);
        // The boss stands 6 from the target (x 36): neither near nor with the target behind.
        Run(boss, S::bhv_Fight);
        const bool attacks = kind != S::kKindSivrena;
        EXPECT_EQ(Get(b, S::mi_State), attacks ? 201 : 53) << "else the idle action's state with a target";
        // Action 5 is expected whether the boss attacks or not, so the state is what separates the
        // two outcomes.
        EXPECT_EQ(AI_Act_GetAction(boss), 5);
    }
}

TEST_F(SivrenaFightTest, ADuelOrTornadoIsDueAtItsThresholdUntilItsFlagIsSet)
{
    OBJ_GameObject* boss = OnlineBoss(S::kKindTorveli, 1);
    AI_Instance* b = AI_InstanceOfObject(boss);
    const ObjRef me = RefOf(boss);
    Set(b, S::mo_Target, kMainActor);
    Set(b, S::mi_Tornado_Allowed, 1);
    const auto due = [&](void (*test)(ObjRef, std::int32_t*))
    {
        std::int32_t out = 0;
        test(me, &out);
        return out != 0;
    };
    // The distance is passed squared: 36 is exactly 6 and still due, 36.5 is just beyond it, and
    // 10 is about 3.2.
    const auto tornado = [&](float x)
    {
        std::int32_t out = 0;
        S::fnb_Tornado_IsDue(me, &out, x);
        return out != 0;
    };
    // A ratio of 0.6 lies between the two first thresholds, so the tornado is due while the duel
    // is not.
    Set(b, S::mf_HP_Ratio, 0.6f);
    EXPECT_FALSE(due(S::fnb_Duel_IsDue)) << "above the first threshold 0.5";
    EXPECT_TRUE(tornado(36.0f)) << "at or below the tornado threshold 0.75";
    EXPECT_FALSE(tornado(36.5f)) << "the target farther than 6";
    // Marking the first tornado as done moves the test on to the next threshold. At 0.6 that one,
    // 0.5, is not reached, although the target is well within range.
    SetAt(b, S::mai_Tornado_Done, 0, 1);
    EXPECT_FALSE(tornado(10.0f)) << "the next threshold 0.5 not reached";
    // Exactly 0.5 counts as reached, and a due duel makes the special due as well.
    Set(b, S::mf_HP_Ratio, 0.5f);
    EXPECT_TRUE(due(S::fnb_Duel_IsDue));
    EXPECT_TRUE(due(S::fnb_Special_IsDue));
    SetAt(b, S::mai_Duel_Done, 0, 1);
    EXPECT_FALSE(due(S::fnb_Duel_IsDue)) << "the next threshold 0.004";
    // With the ratio at 0.5 and the target in range the second tornado would be due, so the
    // refusal comes from the permission alone.
    Set(b, S::mi_Tornado_Allowed, 0);
    EXPECT_FALSE(tornado(10.0f));
    S::fn_HP_Set(me, 0);
    // The done flag is taken back so that the 0.5 threshold applies again; the missing health is
    // then what refuses the duel.
    SetAt(b, S::mai_Duel_Done, 0, 0);
    EXPECT_FALSE(due(S::fnb_Duel_IsDue)) << "no duel without health";
}

TEST_F(SivrenaFightTest, TheStruggleEndsTheDuelOnlyAtItsEndsAndTheHoldRunsOutForTheBoss)
{
    OBJ_GameObject* boss = OnlineBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    const ObjRef me = RefOf(boss);
    // The struggle ends at exactly 1 with action 93 or at exactly -1 with action 92. A value of
    // 0.999 either way still leaves action 90 running.
    const struct
    {
        float value;
        std::int32_t action; // -100 none
    } rows[] = {{1.0f, 93}, {-1.0f, 92}, {0.999f, -100}, {-0.999f, -100}, {0.0f, -100}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.value);
        Playing(boss, 90, false);
        // The timer starts low so that its refill to 0.5 by the input can be seen.
        Set(b, S::mf_Duel_Timer, 0.1f);
        AI_Message request{};
        request.f1 = row.value;
        AI_Message answer{};
        S::fnm_Duel_Input(me, &answer, request);
        EXPECT_FLOAT_EQ(Get(b, S::mf_Duel_Timer), 0.5f);
        EXPECT_EQ(answer.id, 1);
        EXPECT_EQ(answer.sender, me);
        EXPECT_EQ(ChangedTo(boss, 90), row.action);
    }
    // No input: the hold of action 90 runs out and the boss wins.
    Set(b, S::mi_State, 450);
    Set(b, S::mi_WaitFlags, 0);
    Set(b, S::mf_Duel_Timer, 0.5f);
    Playing(boss, 90, false);
    // Three frames of 0.125 use 0.375 of the hold and leave 0.125, so action 90 goes on; the
    // fourth uses it up. These fractions are exact in binary, so rounding cannot shift the end by
    // a frame.
    for (int i = 0; i < 3; ++i)
    {
        Run(boss, S::bhv_Special, 0.125f);
    }
    EXPECT_EQ(AI_Act_GetAction(boss), 90);
    Run(boss, S::bhv_Special, 0.125f);
    EXPECT_EQ(AI_Act_GetAction(boss), 92);
}

TEST_F(SivrenaFightTest, TheBlendPlacesTheBossFromWhereItStoodToItsDistanceFromTheTarget)
{
    OBJ_GameObject* boss = OnlineBoss();
    const ObjRef me = RefOf(boss);
    const MATH_Vector from{4.0f, 0.0f, 0.0f};
    // The blend is linear from x 4 to the wanted distance 1.25: at 0.5 it gives 4 - 2.75 * 0.5 =
    // 2.625. A value past 1 is held at the end, so 2 places the boss where 1 does.
    for (const auto& [t, x] :
         {std::pair{0.0f, 4.0f}, std::pair{0.5f, 2.625f}, std::pair{1.0f, 1.25f}, std::pair{2.0f, 1.25f}})
    {
        SCOPED_TRACE(t);
        S::fn_Place_Blend(me, kMainActor, 1.25f, from, 0, t);
        EXPECT_NEAR(PositionOf(me).x, x, 1e-4f);
        EXPECT_NEAR(PositionOf(me).y, 0.0f, 1e-4f);
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(boss, &sight);
    EXPECT_NEAR(sight.x, -1.0f, 1e-4f) << "facing the target";
}

TEST_F(SivrenaFightTest, TenSecondsAfterItsDeathTheBossIsDestroyed)
{
    OBJ_GameObject* boss = OnlineBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    // Entering action 114 starts the death: it sets state 1200 and takes the boss offline before a
    // behaviour frame has run.
    S::fn_Action_OnEnter(RefOf(boss), 114, 1, 0);
    EXPECT_EQ(Get(b, S::mi_State), 1200);
    EXPECT_EQ(Get(b, S::mi_Mode), S::kModeOffline);
    Set(b, S::mi_WaitFlags, 0);
    // These 105 frames of 0.1 come to 10.5 seconds and the boss must still be there; the longer
    // frame below brings the sum to 10.7 and must mark it as removed.
    for (int i = 0; i < 105; ++i)
    {
        Run(boss, S::bhv_Special);
    }
    EXPECT_EQ(boss->secondFlags & OBJ_SF_REMOVED, 0u);
    Run(boss, S::bhv_Special, 0.2f);
    EXPECT_NE(boss->secondFlags & OBJ_SF_REMOVED, 0u);
    Frame();
}

} // namespace sivrena_fight_test

namespace sivrena_fight_test
{

TEST_F(SivrenaFightTest, TheActionTestsAnswerOnlyWhileTheirActionRuns)
{
    OBJ_GameObject* boss = OnlineBoss();
    const ObjRef me = RefOf(boss);
    // The tests take the action being asked about as an argument. The second number is passed
    // while the boss still plays the first, so it checks that a different action is refused.
    // Ending the action must then turn the yes into a no, though its number has not changed.
    const struct
    {
        void (*test)(ObjRef, std::int32_t*, std::int32_t);
        std::int32_t yes;
        std::int32_t no;
    } rows[] = {{S::fnb_Action_IsTurning, 24, 27}, {S::fnb_Action_IsEvasive, 128, 125},
                {S::fnb_Action_IsMoving, 32, 33},  {S::fnb_Action_IsMoving, 20, 21},
                {S::fnb_Action30_Running, 30, 31}, {S::fnb_ActionWalk_Running, 20, 30}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.yes);
        std::int32_t out = -1;
        Playing(boss, row.yes, false);
        row.test(me, &out, row.yes);
        EXPECT_EQ(out, 1);
        row.test(me, &out, row.no);
        EXPECT_EQ(out, 0);
        Playing(boss, row.yes, true);
        row.test(me, &out, row.yes);
        EXPECT_EQ(out, 0) << "ended";
    }
}

} // namespace sivrena_fight_test
