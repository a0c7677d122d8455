/*
 * Runs frames, engine updates and the engine's closing, and compares the journal each leaves with
 * an expected list of names. The Frame fixture replaces the shell's hooks and the engine's
 * callbacks with lambdas that note a name or answer from a global configuration, then RunFrame
 * captures what one frame notes. The engine's own steps write to the same journal, so an expected
 * list mixes both kinds of names. The plain tests at EngineUpdate and EngineClose go below the
 * frame and build their own worlds, hooks or recorder. Nearly everything here is an engine global,
 * so the tests put back or clear what they installed.
 */
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/display/display.h"
#include "engine/loading/loaderhooks.h"
#include "engine/world/engine.h"
#include "engine/world/gameobject.h"
#include "engine/world/passjournal.h"
#include "engine/world/recorder.h"
#include "engine/world/shellhooks.h"
#include "engine/world/world.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace frame_test
{

// The rows below fill this by position, so the field order matters: {false, true, 8} is no video,
// map open, button 8, and {true} is a video with the other defaults.
struct Configuration
{
    bool videoPlaying = false;
    bool navigationMapOpen = false;
    int pressedButton = -1;
};
// The hook lambdas capture nothing and read their answers from here. TearDown resets it, so one
// test's configuration does not reach the next.
Configuration g_config;

void Note(const char* name)
{
    ENG_Journal_Note(name);
}

// The shell's hooks and the engine's callbacks name themselves in the journal; the queries answer from
// the configuration.
class Frame : public testing::Test
{
protected:
    // The current hooks are saved before being replaced. Every pointer installed here is either
    // restored or cleared in TearDown.
    void SetUp() override
    {
        m_savedHooks = ENG_GetShellHooks();
        ENG_ShellHooks hooks{};
        hooks.frameHook = [] { Note("frame hook"); };
        hooks.updateInput = [] { Note("input"); };
        hooks.updateMenus = [] { Note("APP_UpdateMenus"); };
        hooks.isNavMapOpen = [] { return g_config.navigationMapOpen; };
        hooks.updateNavMap = [] { Note("navigation map step"); };
        // Answers for pad 0 alone, and for the one flag the configuration names. With the default
        // -1 a question about any other flag gets false.
        hooks.isButtonPressed = [](int pad, int flag) { return pad == 0 && flag == g_config.pressedButton; };
        hooks.closeNavMap = [] { Note("navigation map closed"); };
        hooks.videoPlaying = [] { return g_config.videoPlaying; };
        hooks.updateVideo = [] { Note("VIDEO_Update"); };
        hooks.closeRequestedMessageBox = [] { Note("close message box"); };
        ENG_SetShellHooks(hooks);
        // The same lambda serves as hook and as callback, so the input step leaves the name
        // "input" by either route.
        ENG_InputCallback = hooks.updateInput;
        ENG_EngineCallback = [] { Note("engine update"); };
        ENG_DisplayCallback = [](void*, DISP_DisplayContext*) { Note("display"); };
        ENG_DisplayContext = m_context = DISP_CreateDisplayContext();
        // Recording is the state the step-order rows run in; the focus test sets its own state for
        // each row.
        m_recorder.state = VCR_STATE_RECORDING;
        ENG_Recorder = &m_recorder;
        m_actor = OBJ_GameObject_Create(0);
        AI_Glob_SetObject(m_actor, 0);
    }

    // The actor leaves the AI globals before it is removed, and the display context's global is
    // cleared before the context is destroyed, so neither global is left naming a dead object.
    // ENG_Recorder must be cleared as well, because the recorder is a member of the fixture and
    // ends with it.
    void TearDown() override
    {
        AI_Glob_ClearObject(0);
        OBJ_GameObject_Remove(m_actor, 0);
        ENG_Recorder = nullptr;
        ENG_DisplayContext = nullptr;
        DISP_DestroyDisplayContext(m_context);
        ENG_EngineCallback = nullptr;
        ENG_DisplayCallback = nullptr;
        ENG_InputCallback = nullptr;
        ENG_SetShellHooks(m_savedHooks);
        GamePaused = 0;
        g_config = {};
    }

    // The journal is opened around a single frame, so notes made by the set-up or by a row's
    // preparation stay out of the result.
    Calls RunFrame()
    {
        JournalScope journal;
        ENG_Frame();
        return journal.calls;
    }

    FakeClockScope m_clock{1000000};
    ENG_ShellHooks m_savedHooks{};
    DISP_DisplayContext* m_context = nullptr;
    VCR_Recorder m_recorder{};
    OBJ_GameObject* m_actor = nullptr;
};

// Of these three names the fixture's hooks note the first; the other two come from the engine's
// own steps.
const Calls kGame = {"APP_UpdateMenus", "ScriptMenuMgr::Update", "AI_Time_UpdateTimers"};
const Calls kEnd = {"VCR_RecordStep",          "sound and screen items",
                    "WOR_TestTransitionZones", "SND_fn_lPollBankSetLoadSnd",
                    "close message box",       "OBJ_FlushDeferredVisuals"};
// The same tail as kEnd without "sound and screen items", which a frame that shows a video leaves
// out.
const Calls kVideoEnd = {"VCR_RecordStep", "WOR_TestTransitionZones", "SND_fn_lPollBankSetLoadSnd", "close message box",
                         "OBJ_FlushDeferredVisuals"};

// A row is one frame under one configuration. The video takes the place of the menus, the script
// timers, the engine update and the display. The navigation map instead adds its step in front of
// them, and button 8 also closes it while button 3 does not.
TEST_F(Frame, RunsItsStepsInOrderForEachConfiguration)
{
    struct Row
    {
        const char* name;
        Configuration config;
        bool paused;
        Calls expected;
    };
    const Calls start = {"frame hook", "input"};
    const Row rows[] = {
        {"normal", {}, false, JoinCalls({start, kGame, {"engine update", "display"}, kEnd})},
        // Paused: menus, display and sound polling go on without the engine.
        {"paused", {}, true, JoinCalls({start, kGame, {"display"}, kEnd})},
        {"video on the main thread", {true}, false, JoinCalls({start, {"VIDEO_Update"}, kVideoEnd})},
        {"navigation map, button 8",
         {false, true, 8},
         false,
         JoinCalls(
             {start, {"navigation map step", "navigation map closed"}, kGame, {"engine update", "display"}, kEnd})},
        {"navigation map, no button",
         {false, true, 3},
         false,
         JoinCalls({start, {"navigation map step"}, kGame, {"engine update", "display"}, kEnd})},
    };
    // Both globals are assigned for every row, so the pause of the second row does not carry over
    // to the video row.
    for (const Row& row : rows)
    {
        g_config = row.config;
        GamePaused = row.paused;
        EXPECT_EQ(RunFrame(), row.expected) << row.name;
    }
}

TEST_F(Frame, AWorldChangeAskedDuringTheUpdateIsAppliedAtTheNextFrame)
{
    // The table has to be ready before the world is made, since creating a world enters it there;
    // the next test looks its worlds up in this table.
    MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
    WOR_World* world = WOR_CreateSuperWorld();
    g_SuperWorld = world;
    // Raising the flag from inside the update puts it after the step that looks for it. The first
    // frame therefore leaves the flag at 1 and the generation unchanged.
    ENG_EngineCallback = []
    {
        Note("engine update");
        ENG_WorldChangePending = 1;
    };
    // A leftover count, there to show that applying the change resets it to 0.
    world->reportCount = 4;
    const std::uint32_t generation = ENG_WorldGeneration;
    RunFrame();
    EXPECT_EQ(ENG_WorldGeneration, generation);
    EXPECT_EQ(ENG_WorldChangePending, 1);
    // Without this swap the second frame's update would raise the flag again and the check for 0
    // below would fail.
    ENG_EngineCallback = [] { Note("engine update"); };
    const Calls second = RunFrame();
    // Step 3, before the input and this frame's engine update.
    ASSERT_GE(second.size(), 3u);
    // The size was asserted first because begin() + 3 on a shorter list would be undefined.
    EXPECT_EQ(Calls(second.begin(), second.begin() + 3), (Calls{"frame hook", "ENG_ApplyWorldChange", "input"}));
    EXPECT_EQ(ENG_WorldChangePending, 0);
    // One applied change moves the generation by 2, not by 1.
    EXPECT_EQ(ENG_WorldGeneration, generation + 2);
    EXPECT_EQ(world->reportCount, 0u);
    EXPECT_TRUE(world->views[0].flags & 0x2);
    WOR_World_Destroy(world);
    g_SuperWorld = nullptr;
    MEM_PairArray_Free(&ENG_LoadedWorlds);
}

// The engine update runs the pass of every live and active world, in array order.
TEST(EngineUpdate, RunsTheActiveWorldsInOrder)
{
    MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
    std::vector<WOR_World*> worlds;
    for (int i = 0; i < 3; ++i)
    {
        worlds.push_back(WOR_CreateSuperWorld());
    }
    // The value beside a world in the table decides whether it runs. Zero keeps worlds[1] loaded
    // but skipped, so the expected order is worlds[0], worlds[2].
    MEM_PairArray_Find(&ENG_LoadedWorlds, worlds[1])->value = 0;
    // Set beforehand to show that one update uses the request up and returns it to 0.
    ENG_FullBroadPhase = 1;
    std::vector<WOR_World*> updated;
    // Each world's view callback tells which world ran.
    static std::vector<WOR_World*>* s_updated = nullptr;
    // The callback captures nothing, so it reaches the local vector through this static pointer,
    // which is set again on every run because the vector is new each time.
    s_updated = &updated;
    for (WOR_World* world : worlds)
    {
        // The context field merely carries the world's address here. The callback casts it back
        // and does not use it as a display context.
        world->views[0].context = reinterpret_cast<DISP_DisplayContext*>(world);
        world->views[0].update = [](WOR_View* view)
        { s_updated->push_back(reinterpret_cast<WOR_World*>(view->context)); };
    }
    ENG_EngineUpdate();
    EXPECT_EQ(updated, (std::vector<WOR_World*>{worlds[0], worlds[2]}));
    EXPECT_EQ(ENG_FullBroadPhase, 0);
    for (WOR_World* world : worlds)
    {
        WOR_World_Destroy(world);
    }
    MEM_PairArray_Free(&ENG_LoadedWorlds);
    // The worlds are destroyed by now, so the current world must not go on pointing at one of
    // them.
    WOR_CurrentWorld = nullptr;
}

// GamePaused together with ENG_FocusChanged tells the frame which way the focus went: set means
// lost, clear means regained. What is paused or resumed then depends on the AI clock's pause count
// and on the recorder's state, with state 3 being playback.
TEST_F(Frame, FocusChangesPauseAndResumeOnlyWhatTheyShould)
{
    struct Row
    {
        const char* name;
        bool paused;
        bool aiClockPaused;
        int recorderState;
        Calls expected; // before the rest of the frame
    };
    const Row rows[] = {
        {"loss", true, false, VCR_STATE_RECORDING, {"AI_Time_Pause", "AI_Wor_DeactivateObjects", "VCR_Pause"}},
        {"loss while playing back", true, false, 3, {"AI_Time_Pause", "AI_Wor_DeactivateObjects"}},
        {"loss while idle", true, false, VCR_STATE_IDLE, {"AI_Time_Pause", "AI_Wor_DeactivateObjects"}},
        // A script already paused the AI clock: nothing is paused.
        {"loss while the AI clock is paused", true, true, VCR_STATE_RECORDING, {}},
        // The clock's pause count is positive: resumed once, objects back, a paused recorder resumed.
        {"regain", false, true, VCR_STATE_PAUSED, {"AI_Time_Resume", "AI_Wor_ActivateObjects", "VCR_Resume"}},
        {"regain while playing back", false, true, 3, {"AI_Time_Resume", "AI_Wor_ActivateObjects"}},
        {"regain with nothing paused", false, false, VCR_STATE_PAUSED, {}},
    };
    for (const Row& row : rows)
    {
        // Done before RunFrame opens its journal, so this pause does not appear among the row's
        // calls.
        if (row.aiClockPaused)
        {
            AI_Time_Pause();
        }
        m_recorder.state = row.recorderState;
        GamePaused = row.paused;
        ENG_FocusChanged = 1;
        Calls calls = RunFrame();
        // The focus is handled ahead of the frame hook, so cutting the list from that name on
        // leaves just the focus calls. If the name were missing, nothing would be cut and the row
        // would fail on the full list.
        calls.erase(std::find(calls.begin(), calls.end(), "frame hook"), calls.end());
        EXPECT_EQ(calls, row.expected) << row.name;
        EXPECT_EQ(ENG_FocusChanged, 0) << row.name;
        // A loss row leaves the clock paused. Draining the count lets the next row start from
        // zero, or from the single pause it asks for.
        while (AI_Time.pauseCount > 0)
        {
            AI_Time_Resume();
        }
    }
}

TEST(EngineClose, ClosesTheEnginesPartsInOrder)
{
    const ENG_ShellHooks saved = ENG_GetShellHooks();
    // Saved before ENG_InitBase, which installs loader hooks of its own.
    const LOA_EngineHooks savedLoaderHooks = LOA_GetEngineHooks();
    ENG_ShellHooks hooks{};
    // The one hook set here, so "log closed" is the test's own note; it must directly follow the
    // engine's "closeLog".
    hooks.closeLog = [] { Note("log closed"); };
    ENG_SetShellHooks(hooks);
    ENG_InitBase();
    // Without a recorder to begin with, the check for null after the closing would prove nothing.
    ASSERT_NE(ENG_Recorder, nullptr);
    Calls calls;
    {
        // Opened after the initialisation, whose notes would otherwise come first. The calls are
        // copied out because the journal ends with this block.
        JournalScope journal;
        ENG_Close();
        calls = journal.calls;
    }
    const Calls expected = {"ENG_ResetWorlds",
                            "WOR_FreeWorldTables",
                            "TXT_FreeTextLists",
                            "ForceFieldManager::Destroy",
                            "ScriptMenuMgr::Destroy",
                            "closeLog",
                            "log closed",
                            "LOA_FreeMaps",
                            "LOA_FreeReadBuffers",
                            "AI_CloseGlobals",
                            "MEM_FreeArrayRegister",
                            "DISP_CloseModule",
                            "WOR_FreeVisitedTable",
                            "SNDG_Shutdown",
                            "recorder"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(ENG_Recorder, nullptr);
    ENG_SetShellHooks(saved);
    // Left installed, the base initialisation's loader hooks would reread the world tables at every later
    // archive opening.
    LOA_SetEngineHooks(savedLoaderHooks);
    // Empty hooks, so that no clock hook set during this test stays installed for the next one.
    TIM_SetClockHooks(TIM_ClockHooks{});
}

// With several active worlds playing back, the recorder still steps once a frame.
TEST(EngineUpdate, ThePlayBackStepsTheRecorderOnceAFrame)
{
    MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
    std::vector<WOR_World*> worlds;
    for (int i = 0; i < 2; ++i)
    {
        worlds.push_back(WOR_CreateSuperWorld());
    }
    VCR_Recorder recorder{};
    recorder.state = 3;
    recorder.sampleTimeLeft = 10000000;
    recorder.sampleScales[0] = 1.0f;
    recorder.budget = VCR_MAX_BUDGET;
    // The recorder lives on this function's stack, so the global has to be cleared before the
    // function returns.
    ENG_Recorder = &recorder;
    // A second frame shows that the once-a-frame guard opens again: a guard that stayed shut would
    // give 0 steps for frame 1.
    for (int frame = 0; frame < 2; ++frame)
    {
        JournalScope journal;
        ENG_EngineUpdate();
        // With two active worlds the counts are 1 and 2: the recorder's step is shared by the
        // frame, while the rebuild is done for each world.
        EXPECT_EQ(std::count(journal.calls.begin(), journal.calls.end(), "VCR_RewindStep"), 1) << frame;
        EXPECT_EQ(std::count(journal.calls.begin(), journal.calls.end(), "WOR_RebuildAttachedUnderChannel"), 2)
            << "each world still follows the played-back frame";
    }
    ENG_Recorder = nullptr;
    for (WOR_World* world : worlds)
    {
        WOR_World_Destroy(world);
    }
    MEM_PairArray_Free(&ENG_LoadedWorlds);
    WOR_CurrentWorld = nullptr;
}

} // namespace frame_test
