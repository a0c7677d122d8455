// The player's own enter and leave hooks: the walling's, the hang's, the beam walk's, the object hang's and
// the time power start's, run once each by the track-2 change that raises their event.
#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_wallvars.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tests/support/free_zones.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_behaviourhooks_test
{
// Checks what the hooks write to the player's fields, in two ways. The first test goes through the
// engine: a small behaviour on track 2 registers the walling's hooks, frames are run, and two
// fields the hooks change show when each hook ran. The other tests call a hook directly through
// Run, after setting the fields it reads and giving the fields it resets a different value, so
// that a missing reset shows. The keys below join the pieces: the model lists them, the test rows
// give them compiled functions, and Function turns a key back into what a track holds.
constexpr std::uint32_t kWallingLikeKey = kOwnKeyFirst + 0x280;
constexpr std::uint32_t kStrandCatchKey = 0x1E000128;
constexpr std::uint32_t kStrandAirCatchKey = 0x1E00000F;
constexpr std::uint32_t kWallingEnterKey = 0x3D00003D;
constexpr std::uint32_t kWallingLeaveKey = 0x3D00003C;
constexpr int kEnterEvent = 10;
constexpr int kLeaveEvent = 11;

// A behaviour that registers the walling's hooks every frame, as the walling does.
int WallingLike()
{
    // The cache is static and so built once, while Refresh runs on each call before the entries
    // are read. Entry 0 is the enter hook and entry 1 the leave hook, in the order of the
    // initialiser.
    static KeyCache<2> hooks({{type::Function, kWallingEnterKey}, {type::Function, kWallingLeaveKey}});
    hooks.Refresh();
    OBJ_GameObject* self = ObjectOf(kMainActor);
    AI_Flow_SetEventListener(self, self, kEnterEvent, hooks.Function(0));
    AI_Flow_SetEventListener(self, self, kLeaveEvent, hooks.Function(1));
    return 1000;
}
// Registers no hooks and writes no fields, so when track 2 changes to it, a changed field is not
// the new behaviour's doing.
int Elsewhere()
{
    return 1000;
}

constexpr KeyRow kFunctionKeys[] = {{kWallingLikeKey, "a behaviour with the walling's hooks"},
                                    {kStrandCatchKey, "the strand catch"},
                                    {kStrandAirCatchKey, "the strand air catch"}};
// Lists the three keys as functions of one model, which the fixture gets through m_otherModels and
// SetUp gives an actor.
constexpr ModelDescription kFunctions =
    OneWordModel("HookedBehaviours", kOwnKeyFirst + 0x281, kOwnVariablesFirst + 0x181, kFunctionKeys);

class TalvanBehaviourHooksTest : public TalvanTest
{
protected:
    TalvanBehaviourHooksTest()
    {
        // Both lists are filled in the constructor because googletest calls SetUp only afterwards,
        // so they are complete when the base class sets up. The two strand keys share one
        // function, since the tests need only their keys to differ.
        m_otherModels = {&kFunctions};
        m_testRows = {{kAnyPosition, kWallingLikeKey, WallingLike},
                      {kAnyPosition, kStrandCatchKey, Elsewhere},
                      {kAnyPosition, kStrandAirCatchKey, Elsewhere}};
    }
    void SetUp() override
    {
        TalvanTest::SetUp();
        AI_Glob_SetObject(m_player, 0);
        Actor(kFunctions, false);
    }
    void TearDown() override
    {
        // Takes back the global that SetUp filled, before the base teardown.
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
    AI_Function* Function(std::uint32_t key)
    {
        // The cache is local and refreshed on each call, so the answer never comes from an earlier
        // test's lookup.
        KeyCache<1> cache({{type::Function, key}});
        cache.Refresh();
        return cache.Function(0);
    }
    void Run(int (*hook)())
    {
        // The hooks take no arguments, so the running object and its instance must be set before
        // the call. Each hook must answer 1000, as the behaviours above do.
        AI_CurObject = m_player;
        AI_CurInstance = m_instance;
        EXPECT_EQ(hook(), 1000);
    }
};

// Whoever switches track 2, the enter hook runs at the behaviour's start and the leave hook once when track 2
// changes, though the behaviour registers both every frame.
TEST_F(TalvanBehaviourHooksTest, HooksRegisteredEveryFrameRunOnceAtTheStartAndOnceAtTheChange)
{
    struct Case
    {
        const char* what;
        void (*leave)(ObjRef, AI_Function*);
    };
    const Case cases[] = {
        {"switched", Talvan::fn_SwitchBehaviour},
        {"forced", Talvan::fn_ForceBehaviour},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared first, because the 4 written by the enter hook in the previous case would
        // otherwise pass for this one.
        Set(m_instance, Talvan::mi_CommPosition, 0);
        Talvan::fn_SwitchBehaviour(m_ref, Function(kWallingLikeKey));
        Frames(1);
        EXPECT_EQ(Get(m_instance, Talvan::mi_CommPosition), 4) << "the walling's enter hook ran";
        // Both fields now hold what a hook would overwrite: a second enter would bring back 4, and
        // an early leave would clear the button. Three frames register the hooks three more times
        // and must change neither.
        Set(m_instance, Talvan::mi_CommPosition, 0);
        Set(m_instance, Talvan::mb_Button5Held, 1);
        Frames(3);
        EXPECT_EQ(Get(m_instance, Talvan::mi_CommPosition), 0) << "and only once";
        EXPECT_EQ(Get(m_instance, Talvan::mb_Button5Held), 1);
        c.leave(m_ref, Compiled(Elsewhere));
        Frames(1);
        EXPECT_EQ(Get(m_instance, Talvan::mb_Button5Held), 0) << "the leave hook ran";
        // The button is set again after the leave, so a second run of the leave hook within the
        // next two frames would show as 0.
        Set(m_instance, Talvan::mb_Button5Held, 1);
        Frames(2);
        EXPECT_EQ(Get(m_instance, Talvan::mb_Button5Held), 1) << "and only once";
    }
}

TEST_F(TalvanBehaviourHooksTest, TheWallingLeaveKeepsTheButtonOnlyForAStrandCatch)
{
    struct Case
    {
        const char* what;
        std::uint32_t next;
        std::int32_t held;
    };
    const Case cases[] = {
        {"to the strand catch", kStrandCatchKey, 1},
        {"to the strand air catch", kStrandAirCatchKey, 1},
        {"anywhere else", kWallingLikeKey, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(m_instance, Talvan::mb_Button5Held, 1);
        // Zone 50 is put in for each case, so its removal is checked whether the button is kept or
        // cleared.
        Enemies_FightManager::fn_FreeZone_Insert(m_freeZones, m_ref, kNoObject, Enemies_FightManager::kZoneSegment, 50,
                                                 {}, 1.5f, {1.0f, 0.0f, 0.0f}, 0.0f, 2.0f, 0.0f);
        // The leave hook is called with the next behaviour already on track 2, and the outcome
        // depends on which function stands there. Only the track's function is set; no frame runs,
        // so the next behaviour itself is not called.
        m_instance->tracks[2].function = Function(c.next);
        Run(Talvan::bhv_Walling_OnLeave);
        EXPECT_EQ(Get(m_instance, Talvan::mb_Button5Held), c.held);
        EXPECT_TRUE(LiveFreeZones(m_freeZones).empty()) << "zone 50 removed";
    }
}

TEST_F(TalvanBehaviourHooksTest, TheWallingEnterTakesTheSideFromTheEntryAndResetsTheKind)
{
    // The side is told as a parameter: front 1 gives 1 and front 0 gives 2. Neither expected value
    // is 0, so a parameter that was merely reset would fail.
    for (const auto& [front, parameter] : {std::pair{1, 1}, {0, 2}})
    {
        SCOPED_TRACE(front);
        Set(m_instance, Talvan::mb_WallingFront, front);
        // Both kinds start away from 0, so the zeros expected below must come from the hook.
        Set(m_instance, Talvan::mi_WallingKind, 1);
        Set(m_instance, Talvan::mi_WallingAttackKind, 2);
        Run(Talvan::bhv_Walling_OnEnter);
        EXPECT_EQ(Get(m_instance, Talvan::mi_CommPosition), 4);
        EXPECT_EQ(Get(m_instance, Talvan::mi_CommPositionParam), parameter);
        EXPECT_EQ(Get(m_instance, Talvan::mi_WallingKind), 0) << "no weapon in the hand";
        EXPECT_EQ(Get(m_instance, Talvan::mi_WallingAttackKind), 0);
    }
}

TEST_F(TalvanBehaviourHooksTest, TheHangEnterKeepsOnlyItsOwnPositionParameters)
{
    struct Case
    {
        std::int32_t before;
        std::int32_t after;
    };
    // Parameters 1, 2 and 6 stay as they are. The others tried, 3, 0 and -1, end as 0, so a
    // parameter between two accepted ones and a negative one are covered too.
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{6, 6}, Case{3, 0}, Case{0, 0}, Case{-1, 0}})
    {
        SCOPED_TRACE(c.before);
        Set(m_instance, Talvan::mi_CommPositionParam, c.before);
        Set(m_instance, Talvan::mi_CommActionParam, 5);
        Run(Talvan::bhv_Hang_OnEnter);
        EXPECT_EQ(Get(m_instance, Talvan::mi_CommPositionParam), c.after);
        EXPECT_EQ(Get(m_instance, Talvan::mi_CommPosition), 9);
        EXPECT_EQ(Get(m_instance, Talvan::mi_CommAction), 4);
        EXPECT_EQ(Get(m_instance, Talvan::mi_CommActionParam), 0);
        EXPECT_GT(AI_Time_GetTimerLeft(32), 0.0f) << "timer 32 runs";
    }
    // The hook leaves timer 32 running, so it is stopped here rather than left to run past the
    // test.
    AI_Time_StopTimer(32);
}

TEST_F(TalvanBehaviourHooksTest, TheObjectHangMarksThePlayerWhileItLasts)
{
    Run(Talvan::bhv_ObjectHang_OnEnter);
    // The enter hook sets this one bit of the control flags and the leave hook clears it; the mask
    // keeps the other flags out of the check.
    EXPECT_NE(AI_Obj_GetControlFlags(m_player) & 0x10000000, 0);
    Run(Talvan::bhv_ObjectHang_OnLeave);
    EXPECT_EQ(AI_Obj_GetControlFlags(m_player) & 0x10000000, 0);
}

// The time power's start left before it took effect still ends it at once.
TEST_F(TalvanBehaviourHooksTest, LeavingTheTimePowersStartBeforeItBeganEndsIt)
{
    const auto startTime = VarOf<float>(Talvan::kVars, "mf_TimePowerStartTime");
    const auto timePowerOn = VarOf<std::int32_t>(Talvan::kVars, "mb_TimePowerOn");
    // A start time of 0 means the power had not begun, so the leave ends it and the elapsed time
    // drops from 1 to 0. With a start time of 3 the leave does not end it and the elapsed time
    // stays 1.
    for (const auto& [start, ends] : {std::pair{0.0f, true}, {3.0f, false}})
    {
        SCOPED_TRACE(start);
        Set(m_instance, startTime, start);
        Set(m_instance, timePowerOn, 0);
        Set(m_instance, Talvan::mf_TimePowerElapsed, 1.0f);
        Run(Talvan::bhv_TimePowerStart_OnLeave);
        EXPECT_EQ(Get(m_instance, timePowerOn), 0) << "never left switched on";
        EXPECT_EQ(Get(m_instance, Talvan::mf_TimePowerElapsed), ends ? 0.0f : 1.0f) << "the end stops it";
    }
}

} // namespace talvan_behaviourhooks_test
