#include "Extern/Base/common/src/base/memory/allocator.h"
#include "Extern/Base/common/src/base/memory/pagemanager.h"
#include "engine/ai/natives/aitime.h"
#include "engine/world/engine.h"
#include "engine/world/world.h"
#include "pc/app/enginehooks.h"
#include "pc/app/errorcode.h"
#include "pc/app/gamesettings.h"
#include "pc/app/log.h"
#include "pc/app/mainwindow.h"
#include "pc/app/shellstate.h"
#include "tests/support/fake_clock.h"
#include "tests/support/folder_child.h"
#include "tests/support/temp_dir.h"
#include "tools/demo/demomenus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace engine_test
{
// Runs the body in a child whose current folder is a fresh one, on the fake clock.
void InChild(const std::function<void()>& body)
{
    TempDir folder;
    const ChildResult child = RunInFolder(folder.Path(),
                                          [&]
                                          {
                                              // Each clock read moves it on, so waits for time to pass end.
                                              FakeClockScope clock(1000000);
                                              body();
                                              return 0;
                                          });
    EXPECT_TRUE(child.exited && child.status == 0);
}

// The engine initialised and started over a main window, as start-up leaves it; the menu manager's start
// needs the three menu packages.
HWND StartEngine()
{
    tvm_tools::WriteDemoMenus(".");
    APP_Shell().settings = new GameSettingsMgr;
    APP_InstallEngineHooks();
    ENG_InitBase();
    APP_CreateMainWindow(nullptr);
    ENG_Start();
    return APP_Shell().window;
}

void StopEngine()
{
    ENG_Close();
    ENG_CloseInterface();
    DestroyWindow(APP_Shell().window);
    delete APP_Shell().settings;
}

// Closing what was never opened writes nothing, sets no error, and leaves an engine that starts and closes
// as usual.
TEST(Engine, ClosingANeverInitialisedEngineIsSafe)
{
    InChild(
        []
        {
            ENG_Close();
            ENG_CloseInterface();
            ENG_Close();
            EXPECT_EQ(APP_GetErrorCode(), 0u);
            EXPECT_TRUE(std::filesystem::is_empty(".")) << "nothing written";
            StartEngine();
            EXPECT_EQ(ENG_WorldRequest, ENG_REQUEST_START_WORLD);
            EXPECT_EQ(ENG_EngineCallback, &ENG_EngineUpdate);
            StopEngine();
            EXPECT_EQ(APP_GetErrorCode(), 0u);
        });
}

TEST(Engine, TheFirstTurnOpensTheStartWorldAndACloseEndsTheLoopAfterItsFrame)
{
    InChild(
        []
        {
            HWND window = StartEngine();
            EXPECT_EQ(ENG_WorldRequest, ENG_REQUEST_START_WORLD);
            EXPECT_EQ(ENG_EngineCallback, &ENG_EngineUpdate);
            // Ignored before the loop runs: the loop starts with the quit flag clear.
            EXPECT_EQ(SendMessageA(window, WM_CLOSE, 0, 0), 0);
            PostMessageA(window, WM_CLOSE, 0, 0);
            ENG_MainLoop();
            EXPECT_EQ(ENG_LoopRunning, 0);
            EXPECT_EQ(QuitRequested, 1);
            EXPECT_EQ(ENG_WorldRequest, ENG_REQUEST_NONE);
            EXPECT_NE(g_SuperWorld, nullptr);
            EXPECT_EQ(WOR_IndexOfLoadedWorld(g_SuperWorld), 0);
            EXPECT_EQ(WOR_FindActiveWorld(0), g_SuperWorld);
            EXPECT_EQ(ENG_UniverseInstance, nullptr);
            EXPECT_TRUE(IsWindow(window));
            StopEngine();
            EXPECT_EQ(g_SuperWorld, nullptr);
        });
}

TEST(Engine, AnErrorCodeMeansNoTurnAtAll)
{
    InChild(
        []
        {
            StartEngine();
            APP_SetErrorCode(APP_ERROR_START_UP);
            ENG_MainLoop();
            EXPECT_EQ(ENG_WorldRequest, ENG_REQUEST_START_WORLD);
            EXPECT_EQ(g_SuperWorld, nullptr);
            StopEngine();
        });
}

TEST(Engine, FocusChangesPauseAndResumeTheAiClockOnce)
{
    InChild(
        []
        {
            StartEngine();
            struct Row
            {
                bool pausedByScript;
            };
            for (const Row& row : {Row{false}, Row{true}})
            {
                const int before = row.pausedByScript ? 1 : 0;
                if (row.pausedByScript)
                {
                    AI_Time_Pause();
                }
                GamePaused = 1;
                ENG_FocusChanged = 1;
                ENG_Frame();
                EXPECT_EQ(ENG_FocusChanged, 0);
                EXPECT_EQ(AI_Time.pauseCount, 1) << before;
                GamePaused = 0;
                ENG_FocusChanged = 1;
                ENG_Frame();
                // Regaining the focus resumes once, which also ends a pause that a script had asked for.
                EXPECT_EQ(AI_Time.pauseCount, 0) << before;
            }
            StopEngine();
        });
}

// Memory a freed level leaves empty goes back while the game idles, with no allocation to trigger it.
TEST(Engine, AFrameGivesBackRegionsThatStayedEmpty)
{
    InChild(
        []
        {
            StartEngine();
            void* level = MEM_GetDefaultAllocator()->Malloc(8 << 20);
            ASSERT_NE(level, nullptr);
            MEM_Free(level);
            PageManager* pages = PageManager::GetInstance();
            EXPECT_EQ(pages->Entry(level)->State(), MEM_kPageFree);
            PLAT_AdvanceFakeClock(ULONGLONG{PageManager::kEngineSpareMilliseconds} * 1000000);
            ENG_Frame();
            EXPECT_EQ(pages->Entry(level)->State(), MEM_kPageUnreserved);
            StopEngine();
        });
}

TEST(Engine, CloseEndsTheLog)
{
    TempDir folder;
    const ChildResult child = RunInFolder(folder.Path(),
                                          []
                                          {
                                              APP_LogOpen();
                                              APP_InstallEngineHooks();
                                              ENG_InitBase();
                                              APP_LogPrintf("before\n");
                                              ENG_Close();
                                              APP_LogPrintf("after\n");
                                              return 0;
                                          });
    EXPECT_TRUE(child.exited && child.status == 0);
    const std::string log = folder.Read("TVM.LOG");
    EXPECT_NE(log.find("before\n"), std::string::npos);
    EXPECT_EQ(log.find("after"), std::string::npos);
}

} // namespace engine_test
