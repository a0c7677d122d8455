// The triggered attack's steps run as its behaviour: off a wall (the jump at it, the turn away, and a fall
// when the floor comes first), out of the air (it starts once and then waits), the leap climbing to its
// target's height at a fixed rate, and the landing of the lunge and the blow; and the looped action set
// that drinking and pushing hand over to.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/world/world.h"
#include "scripts/camera/camera_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "tests/scripts/player/talvan_fightfixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;
using talvan_fight::TalvanFightTest;

namespace talvan_launchedattack_test
{
// These handles are found by name in the player's variable table at compile time, so each string
// has to match its row there; the tests then read and write the slots exactly as the scripts' own
// handles do.
constexpr auto mai_WallAttackActions = Array2Of<std::int32_t>(Talvan::kVars, "mai_WallAttackActions");
constexpr auto mi_GrabQuarter = VarOf<std::int32_t>(Talvan::kVars, "mi_GrabQuarter");
constexpr auto mv_WallLaunchNormal = VarOf<MATH_Vector>(Talvan::kVars, "mv_WallLaunchNormal");
constexpr auto mi_CommPositionParam = VarOf<std::int32_t>(Talvan::kVars, "mi_CommPositionParam");
// One model serves both as the camera and, in the looped-action tests, as the block: the tests
// need nothing from either object but the messages it has been sent.
constexpr ModelDescription kListener =
    OneWordModel("LaunchedAttackListener", kOwnKeyFirst + 0x700, kOwnVariablesFirst + 0x800);
constexpr std::int32_t kWallReport = 0x80;
constexpr std::int32_t kFloorReport = 0x40;

// Each test puts the attack into one step with Step, prepares what that step reads (a report, an
// enemy, a playing action) and calls Attack, which runs the behaviour function once. The result is
// then read from the instance's variables, the player's action and the function on track 2. Since
// a run is a plain call, a test decides itself what changes between two runs: a report, the end of
// the action or a frame of time.
class TalvanLaunchedAttackTest : public TalvanFightTest
{
protected:
    TalvanLaunchedAttackTest()
    {
        // The extra model and the camera's archive entry are added in the constructor because it
        // runs before SetUp, so the base set-up already finds both.
        m_otherModels.push_back(&kListener);
        m_archiveItems = {{Camera::kObjectKey, std::vector<std::uint8_t>(4, 0)}};
    }
    void SetUp() override
    {
        TalvanFightTest::SetUp();
        RealFrame(1.0f);
        m_camera = Actor(kListener, false);
        MapObject(Camera::kObjectKey, m_camera);
        for (int button = 0; button < 6; ++button)
        {
            // Press times of -100 lie far before the clock, so none of the six buttons looks
            // freshly pressed to a behaviour that compares them with the present time.
            SetAt(m_instance, Talvan::maf_ButtonPressTime, button, -100.0f);
        }
        // The player looks along +y in every test of this fixture. A wall normal or an enemy
        // towards -y is therefore opposite to his sight, and an expected sight of -1 in y proves a
        // full turn.
        AI_Obj_SetSightAndUp(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    }
    void TearDown() override
    {
        // The current world may be null here, since the scene's frames leave none. When there is
        // one, its reports are emptied so that a contact of this test is not left behind for
        // another.
        if (WOR_CurrentWorld)
        {
            WOR_CurrentWorld->reportCount = 0;
        }
        TalvanFightTest::TearDown();
    }
    int Run(int (*behaviour)())
    {
        // The behaviour takes no argument and finds its player through these two globals. They are
        // set before every run because the frames and calls in between may have left another
        // object current.
        AI_CurObject = m_player;
        AI_CurInstance = m_instance;
        return behaviour();
    }
    int Attack() { return Run(Talvan::bhv_WallLaunchedAttack); }
    void Step(std::int32_t subState, std::int32_t kind = 0)
    {
        // State, step and kind are written directly, without the transitions that normally lead to
        // the step, so whatever else the step reads has to be set by the test.
        Set(m_instance, Talvan::mi_State, 22);
        Set(m_instance, Talvan::mi_SubState, subState);
        Set(m_instance, Talvan::mi_GrabAttackKind, kind);
    }
    // A report of the player until the reports are emptied; the scene's frames leave no current world, so
    // the reports go to the test's own.
    void Report(std::uint32_t flags, const MATH_Vector& normal)
    {
        UseTestWorld();
        COL_Report& r = WOR_CurrentWorld->reports[WOR_CurrentWorld->reportCount++];
        // The slot may still hold an earlier report, as emptying only resets the count; clearing
        // it first keeps old fields out of the new report.
        r = {};
        r.object = m_player;
        r.normal = normal;
        r.flags = flags;
    }
    std::int32_t SubState() const { return Get(m_instance, Talvan::mi_SubState); }
    // Only the low 16 bits of the action word are compared with action numbers.
    std::int32_t Action() const { return AI_Act_GetAction(m_player) & 0xFFFF; }
    static AI_Function* Function(std::uint32_t key)
    {
        KeyCache<1> cache({{type::Function, key}});
        cache.Refresh();
        return cache.Function(0);
    }
    // The function's key resolved to the word that script variables store, where Function gives
    // the pointer that a track holds. A behaviour kept in a variable has to be compared with this
    // word.
    static std::uint32_t FunctionWord(std::uint32_t key)
    {
        KeyCache<1> cache({{type::Function, key}});
        cache.Refresh();
        return cache[0];
    }
    AI_Function* Behaviour() const { return m_instance->tracks[2].function; }

    OBJ_GameObject* m_camera = nullptr;
};

// The path is 2201 until a wall is reported, 2205 while the jump plays, and 2202 for the turn once
// the jump has ended. Each change needs its own run of the behaviour.
TEST_F(TalvanLaunchedAttackTest, OffAWallThePlayerJumpsFromItThenTurnsAwayFromItForTheAttack)
{
    Step(2201);
    Set(m_instance, mi_GrabQuarter, 2);
    // Quarter 2 selects row 2 of the table and the jump is taken from column 1. Column 0 of the
    // same row gets another number, so reading the wrong column would play 555 and fail.
    SetAt(m_instance, mai_WallAttackActions, {2, 1}, 777);
    SetAt(m_instance, mai_WallAttackActions, {2, 0}, 555);
    Attack();
    EXPECT_EQ(SubState(), 2201) << "no contact yet";

    // The normal leans upwards to show both operations: dropping z leaves (0, -0.6, 0), and
    // dividing by its length 0.6 gives (0, -1, 0).
    Report(COL_RF_WALL, {0.0f, -0.6f, 0.8f});
    Attack();
    EXPECT_EQ(SubState(), 2205);
    EXPECT_EQ(Action(), 777) << "the jump off the wall for the quarter";
    const MATH_Vector normal = Get(m_instance, mv_WallLaunchNormal);
    EXPECT_NEAR(normal.x, 0.0f, 1e-6f);
    EXPECT_NEAR(normal.y, -1.0f, 1e-6f) << "flattened and normalised";
    EXPECT_NEAR(normal.z, 0.0f, 1e-6f);
    EXPECT_EQ(Get(m_instance, Talvan::mi_CommAction), 2);
    EXPECT_EQ(Get(m_instance, mi_CommPositionParam), 1);

    UseTestWorld();
    // The wall contact is taken away before the next runs, so the steps after the jump depend on
    // the action's end and not on a contact that is still reported.
    WOR_CurrentWorld->reportCount = 0;
    m_kit->Play({{0, 0}}, 0);
    Attack();
    EXPECT_EQ(SubState(), 2205) << "the jump still plays";
    m_kit->EndAction();
    Attack();
    EXPECT_EQ(SubState(), 2202);
    EXPECT_EQ(Get(m_instance, Talvan::mi_OrientStepCount), 1);
    EXPECT_EQ(GetAt(m_instance, Talvan::map_BlendSlotBehaviour, 0), FunctionWord(Talvan::kWallLaunchedAttackKey))
        << "the turn comes back for the attack";
    const MATH_Vector away = GetAt(m_instance, Talvan::mav_BlendToSight, 0);
    EXPECT_NEAR(away.y, -1.0f, 1e-6f) << "the turn faces along the wall's normal";
    EXPECT_NEAR(GetAt(m_instance, Talvan::maf_JumpParams, 0), 0.1f, 1e-6f);
}

// The start is the same step 2201 as for the wall; here the report is of the ground with a normal
// straight up, and the step must not go on to the jump at 2205.
TEST_F(TalvanLaunchedAttackTest, TheFloorBeforeAnyWallTurnsTheAttackIntoAFall)
{
    Step(2201);
    Report(COL_RF_GROUND, {0.0f, 0.0f, 1.0f});
    Attack();
    EXPECT_NE(SubState(), 2205);
    EXPECT_EQ(Action(), 44);
    EXPECT_NE(Behaviour(), Function(Talvan::kWallLaunchedAttackKey));
}

TEST_F(TalvanLaunchedAttackTest, TheAirAttackFacesBackStartsOnceAndThenWaitsForItsBlow)
{
    // An angle of pi puts the enemy two units behind the player, so the sight has to go from +y to
    // -y before the blow.
    OBJ_GameObject* enemy = Enemy(2.0f, 3.141593f);
    Step(2208, 2);
    m_kit->Play({{0, 0}}, 0);
    Attack();
    EXPECT_EQ(SubState(), 2204) << "the lunge";
    EXPECT_NEAR(Sight().y, -1.0f, 1e-4f) << "turned to the enemy behind";
    EXPECT_EQ(Get(m_instance, Talvan::mo_Target), RefOf(enemy));
    // The number of starts and the position after the first run are the baseline. Five more runs
    // over 0.25 seconds must add no start and no movement along y while the action is kept
    // playing.
    const std::size_t starts = Starts().size();
    const MATH_Vector at = Position();
    for (int frame = 0; frame < 5; ++frame)
    {
        RealFrame(0.05f);
        m_kit->Play({{0, 0}}, 0);
        Attack();
    }
    EXPECT_EQ(SubState(), 2204) << "the blow plays on";
    EXPECT_EQ(Starts().size(), starts) << "no second start while it plays";
    EXPECT_NEAR(Sight().y, -1.0f, 1e-4f) << "nor a second turn";
    EXPECT_NEAR(Position().y, at.y, 1e-6f);
}

// At 3 units a second a frame of 0.1 seconds moves 0.3. Towards 1.0 that gives 0.3, 0.6 and 0.9,
// and the fourth step is cut from 1.2 to 1.0; towards -0.5 the second step is already cut from
// -0.6 to -0.5.
TEST_F(TalvanLaunchedAttackTest, TheLeapClimbsAtThreeUnitsASecondNeverPastItsHeightAndLandsAsTheVault)
{
    const struct Case
    {
        const char* what;
        float height;
        float after[4];
    } cases[] = {
        {"up", 1.0f, {0.3f, 0.6f, 0.9f, 1.0f}},
        {"down", -0.5f, {-0.3f, -0.5f, -0.5f, -0.5f}},
        {"level", 0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Position and climb both start from zero in each case, because the same expected value is
        // compared with the climbed amount and with the player's height.
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        Step(2203, 1);
        Set(m_instance, Talvan::mf_LeapClimbHeight, c.height);
        Set(m_instance, Talvan::mi_LeapStep, 0);
        m_kit->Play({{0, 0}}, 0);
        for (float expected : c.after)
        {
            RealFrame(0.1f);
            Attack();
            EXPECT_NEAR(Get(m_instance, Talvan::mf_LeapStep), expected, 1e-5f);
            EXPECT_NEAR(Position().z, expected, 1e-5f) << "raised by the change";
            EXPECT_EQ(SubState(), 2203);
        }
    }
    // The action is ended only after the last case. Until then the step stays at 2203 even with
    // the full height reached, so it is the action's end, not the height, that brings the landing.
    m_kit->EndAction();
    Attack();
    EXPECT_EQ(Action(), 626);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 16);
    EXPECT_EQ(SubState(), 1604);
}

TEST_F(TalvanLaunchedAttackTest, TheLungeAndTheBlowLandClearingTheirMarksAndTheTarget)
{
    // The lunge in 2204 lands with action 628 and the blow in 2206 with 631; the position
    // parameter is already sent while the blow still plays.
    const struct Case
    {
        std::int32_t subState;
        std::int32_t action;
        std::int32_t positionParam;
    } cases[] = {{2204, 628, 3}, {2206, 631, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.subState);
        OBJ_GameObject* enemy = Enemy(1.0f);
        Set(m_instance, Talvan::mo_Target, RefOf(enemy));
        // Bit 0x20 is set on both the enemy and the player beforehand, since the check that the
        // landing clears it would otherwise pass without any clearing.
        AI_Col_ChangeZoneMaskB(enemy, 0x20, 0);
        AI_Col_ChangeZoneMaskB(m_player, 0x20, 0);
        // Three different coordinates make a mixed-up axis visible: the entry position must take y
        // as 2 and the separate entry height must take z as 3.
        AI_Obj_SetPosition(m_player, {1.0f, 2.0f, 3.0f});
        Step(c.subState, 2);
        m_kit->Play({{0, 0}}, 0);
        Attack();
        EXPECT_EQ(Get(m_instance, mi_CommPositionParam), c.positionParam);
        EXPECT_EQ(Get(m_instance, Talvan::mo_Target), RefOf(enemy)) << "the blow still plays";
        m_kit->EndAction();
        Attack();
        EXPECT_EQ(Get(m_instance, Talvan::mo_Target), kNoObject);
        EXPECT_EQ(AI_Col_GetZoneMaskB(enemy) & 0x20, 0);
        EXPECT_EQ(AI_Col_GetZoneMaskB(m_player) & 0x20, 0);
        EXPECT_EQ(Action(), c.action);
        EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mv_WallingEntryPos).y, 2.0f);
        EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_WallingEntryZ), 3.0f);
        EXPECT_EQ(Get(m_instance, Talvan::mb_WallingWallFound), 1);
        EXPECT_NE(Behaviour(), Function(Talvan::kWallLaunchedAttackKey)) << "off the ground";
    }
}

// The looped set has three actions, and the flags of the item on which the current one ended
// decide which comes next. The camera comes from the base fixture; the block is the object the
// player holds, and both are told when he leaves the set.
class TalvanLoopedActionsTest : public TalvanLaunchedAttackTest
{
protected:
    void SetUp() override
    {
        TalvanLaunchedAttackTest::SetUp();
        // Three different numbers show which slot was chosen: 401 is the action the set starts
        // with, 402 the loop and 403 the end.
        Set(m_instance, Talvan::mi_LoopActionC, 401);
        Set(m_instance, Talvan::mi_LoopActionB, 402);
        Set(m_instance, Talvan::mi_LoopActionA, 403);
        Set(m_instance, Talvan::mi_CurrentAction, 401);
        m_block = Actor(kListener, false);
        Set(m_instance, Talvan::mo_HangObject, RefOf(m_block));
    }
    int Loop() { return Run(Talvan::bhv_LoopedActionSet); }
    // The current action ended on a last item of the flags.
    void EndOn(std::uint8_t flags)
    {
        m_kit->Play({{flags, 0}}, 0);
        m_kit->EndAction();
    }
    bool Left(OBJ_GameObject* listener)
    {
        // Exactly one message may be waiting; with none or several the answer is false and the
        // queue stays as it was. A matching message is taken off the queue, so a second call for
        // the same message would fail.
        if (AI_Msg_GetCount(listener) != 1)
        {
            return false;
        }
        const AI_Message told = TakeNewest(listener);
        return told.id == 2 && told.i1 == 207;
    }
    OBJ_GameObject* m_block = nullptr;
};

// Flags 1, 2 and 8 decide alone, while 4 asks whether timer 34 still runs: with it the loop 402
// goes on, without it the end 403 follows.
TEST_F(TalvanLoopedActionsTest, EachActionsLastItemChoosesTheNextOrTheWayOut)
{
    const struct Case
    {
        const char* what;
        std::uint8_t flags;
        bool refillWaits;  // the refill's timer 34 runs
        std::int32_t next; // 0: left
    } cases[] = {
        {"refill, then the loop", 1, false, 402},
        {"the end", 2, false, 403},
        {"a refill waiting: the loop", 4, true, 402},
        {"no refill waiting: the end", 4, false, 403},
        {"leave", 8, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The timer calls below name no object, so the player has to be current before them and
        // not only inside Loop.
        AI_CurObject = m_player;
        AI_CurInstance = m_instance;
        if (c.refillWaits)
        {
            AI_Time_StartTimer(34, 1.0f);
        }
        else
        {
            AI_Time_StopTimer(34);
        }
        // Both queues are emptied for each case because Left accepts only a single waiting
        // message.
        AI_Msg_Clear(m_camera);
        AI_Msg_Clear(m_block);
        // The position is reset so that the 11 checked below must have been written by this case's
        // run and not by an earlier one.
        Set(m_instance, Talvan::mi_CommPosition, 0);
        Talvan::fn_SetAction(m_ref, 1);
        EndOn(c.flags);
        Loop();
        EXPECT_EQ(Get(m_instance, Talvan::mi_CommPosition), 11);
        if (c.next != 0)
        {
            EXPECT_EQ(Action(), c.next);
            EXPECT_EQ(AI_Msg_GetCount(m_camera), 0u);
        }
        else
        {
            EXPECT_TRUE(Left(m_camera));
            EXPECT_TRUE(Left(m_block));
            EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1031) << "back to movement";
        }
    }
}

TEST_F(TalvanLoopedActionsTest, AnActionOutsideTheSetLeavesAndOnlyTheCameraHearsWithoutABlock)
{
    m_kit->Play({{0, 0}}, 0);
    Loop();
    EXPECT_EQ(AI_Msg_GetCount(m_camera), 0u) << "the start action is one of the set";

    // The block still exists but is no longer held, so only the camera may be told. Action 7 is
    // none of 401, 402 and 403, which makes this run leave without an item's flag.
    Set(m_instance, Talvan::mo_HangObject, kNoObject);
    Set(m_instance, Talvan::mi_CurrentAction, 7);
    Loop();
    EXPECT_TRUE(Left(m_camera));
    EXPECT_EQ(AI_Msg_GetCount(m_block), 0u);
}

} // namespace talvan_launchedattack_test
