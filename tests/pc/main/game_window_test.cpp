// The game with the gl backend on a display: its window opens, and SIGTERM still ends it normally. Runs
// where a display exists (CI runs it under xvfb-run); skipped elsewhere.
#include "tests/pc/main/game_folder.h"
#include "tests/pc/main/x_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

TEST(GameWindow, TheGlBackendOpensTheWindowAndEndsOnSigterm)
{
    if (!XDisplayAvailable())
    {
        GTEST_SKIP() << "no display";
    }
    GameFolder game;
    RunningProgram launcher(game.Path(),
                            game.Launch(true, {}, {{"TVM_BACKEND", "gl"}, {"LSAN_OPTIONS", TVM_LSAN_SUPPRESSIONS}}));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    // Two seconds of frames and events before the end is asked for.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(XWindowTitled("Talvan of Meravo"));
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
}

TEST(GameWindow, AnUnavailableBackendStopsTheGameWithTheChoices)
{
    GameFolder game;
    const ProgramRun run = RunProgramInFolder(game.Path(), game.Launch(true, {}, {{"TVM_BACKEND", "vulkan"}}));
    EXPECT_TRUE(run.exited);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("available: headless, gl"), std::string::npos) << run.err;
}
