// Black-box runs of the game ended from outside the way a user's machine ends it: a close signal sent to
// the launcher's whole process group (a closed terminal, `kill -- -PGID`, a service manager), a second
// Ctrl-C, and the X server of the gl backend's window going away.
#include "tests/pc/main/game_folder.h"
#include "tests/pc/main/x_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

namespace close_runs_test
{
// Whether the process has a handler for the signal (its "SigCgt" mask in /proc).
bool CatchesSignal(pid_t process, int signal)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("SigCgt:", 0) == 0)
        {
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
        }
    }
    return false;
}

// The game gets the signal from the kernel and again from the launcher, which forwards it: both copies are
// one close request, and the shutdown runs.
void ExpectGroupSignalsEndTheGameNormally(int signal)
{
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        SCOPED_TRACE(testing::Message() << "attempt " << attempt);
        GameFolder game;
        RunningProgram launcher(game.Path(), game.Launch(true));
        ASSERT_TRUE(game.WaitUntilRunning(launcher));
        launcher.SignalGroup(signal);
        const ProgramRun run = launcher.Finish();
        EXPECT_TRUE(run.exited) << "ended by signal " << run.status;
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(game.Exists("TalvanSM"));
        EXPECT_FALSE(game.Exists("TVMError.DAT"));
        EXPECT_TRUE(game.PauseIsSet());
    }
}

TEST(AdverseRuns, OneSigtermToTheProcessGroupIsOneRequest)
{
    ExpectGroupSignalsEndTheGameNormally(SIGTERM);
}

TEST(AdverseRuns, OneSighupToTheProcessGroupIsOneRequest)
{
    ExpectGroupSignalsEndTheGameNormally(SIGHUP);
}

// The first Ctrl-C asks the game to close; a second one, once the first was taken, ends it at once (the
// launcher reports 128 + SIGINT).
TEST(AdverseRuns, ASecondCtrlCEndsTheGameAtOnce)
{
    GameFolder game;
    RunningProgram launcher(game.Path(), game.Launch(true));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    const pid_t gamePid = ChildOf(launcher.Pid());
    ASSERT_GT(gamePid, 0);
    ASSERT_TRUE(CatchesSignal(gamePid, SIGINT));
    launcher.SignalGroup(SIGINT);
    // The handler gives SIGINT back its default action when it runs.
    for (int i = 0; i < 6000 && CatchesSignal(gamePid, SIGINT); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    launcher.SignalGroup(SIGINT);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 128 + SIGINT) << run.err;
    EXPECT_TRUE(game.Exists("TalvanSM"));
}

// The X server ends under the running game (killed, or asked to end): the game takes it for a close
// request and runs its shutdown.
TEST(AdverseRuns, ALostDisplayClosesTheGlGameNormally)
{
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        SCOPED_TRACE(testing::Message() << "attempt " << attempt);
        PrivateXServer server;
        if (server.Display().empty())
        {
            GTEST_SKIP() << "Xvfb cannot start here";
        }
        GameFolder game;
        RunningProgram launcher(game.Path(), game.Launch(true, {},
                                                         {{"DISPLAY", server.Display()},
                                                          {"TVM_BACKEND", "gl"},
                                                          {"TVM_AUDIO", "null"},
                                                          {"LSAN_OPTIONS", TVM_LSAN_SUPPRESSIONS}}));
        ASSERT_TRUE(game.WaitUntilRunning(launcher));
        // Frames are presented into the window when the server goes.
        ASSERT_TRUE(game.WaitForBeat(launcher));
        server.End(attempt % 2 ? SIGKILL : SIGTERM);
        const ProgramRun run = launcher.Finish();
        EXPECT_TRUE(run.exited) << "ended by signal " << run.status;
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("the X display was lost: the game closes"), std::string::npos) << run.err;
        EXPECT_FALSE(game.Exists("TalvanSM"));
        EXPECT_TRUE(game.PauseIsSet());
    }
}

} // namespace close_runs_test
