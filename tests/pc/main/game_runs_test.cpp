// Black-box runs of the game beside the start-up table: the watchdog while it runs, a second instance, an
// unusable runtime folder, a crash, and the launcher.
#include "tests/pc/main/game_folder.h"

#include "tools/demo/demodata.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>

namespace
{
const std::string kVersionLine = "Version: 1.00.999 demo\n";
const char* const kCrashAsanOptions = "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0";

pid_t GameOf(RunningProgram& launcher)
{
    return ChildOf(launcher.Pid());
}
} // namespace

TEST(GameRuns, WatchdogBeatsWhileTheGameRunsAndPausesAtTheEnd)
{
    GameFolder game;
    RunningProgram launcher(game.Path(), game.Launch(true));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    EXPECT_TRUE(NamedMutexHeld("TVM5Launcher"));
    game.ResetBeat();
    EXPECT_TRUE(game.WaitForBeat(launcher));
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    EXPECT_TRUE(game.PauseIsSet());
    EXPECT_FALSE(game.Exists("TalvanSM"));
}

TEST(GameRuns, ASecondGameIsRefusedAndLeavesTheFirstAlone)
{
    for (bool sameFolder : {false, true})
    {
        SCOPED_TRACE(sameFolder ? "same folder" : "another folder");
        GameFolder game;
        RunningProgram first(game.Path(), game.Launch(true));
        ASSERT_TRUE(game.WaitUntilRunning(first));
        TempDir other;
        const std::filesystem::path secondFolder = sameFolder ? game.Path() : other.Path();
        if (!sameFolder)
        {
            tvm_tools::WriteDemoDataSet(secondFolder);
        }
        const ProgramRun second = RunProgramInFolder(secondFolder, game.Launch(true));
        EXPECT_TRUE(second.exited);
        EXPECT_EQ(second.status, 100) << second.err;
        ASSERT_EQ(second.dialogs.size(), 1u);
        EXPECT_EQ(second.dialogs[0].text, "The game is already running");
        EXPECT_EQ(second.dialogs[0].type & 0xF0, 0x10u);
        EXPECT_FALSE(game.PauseIsSet());
        EXPECT_TRUE(game.Exists("TalvanSM"));
        EXPECT_TRUE(first.Running());
        if (!sameFolder)
        {
            EXPECT_EQ(other.Read("TVMError.DAT"), std::string("\x64\x00\x00\x00", 4));
        }
        first.Signal(SIGTERM);
        const ProgramRun run = first.Finish();
        EXPECT_TRUE(run.exited && run.status == 0) << run.err;
        EXPECT_FALSE(game.Exists("TalvanSM"));
    }
}

TEST(GameRuns, AnUnusableRuntimeFolderIsLoggedAndRefused)
{
    GameFolder game;
    game.Write("runtime-file", "");
    const ProgramRun run = RunProgramInFolder(
        game.Path(), game.Launch(true, {}, {{"TVM_RUNTIME_DIR", (game.Path() / "runtime-file").string()}}));
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 101) << run.err;
    ASSERT_EQ(run.dialogs.size(), 1u);
    EXPECT_EQ(run.dialogs[0].text, "You must start the game with TalvanOfMeravo.exe");
    const std::optional<std::string> log = game.LogAfterBanners();
    ASSERT_TRUE(log);
    EXPECT_TRUE(std::regex_match(*log, std::regex("SingleApp Mutex Creation Failed : 0x[0-9A-F]{8}"
                                                  "SingleApp Mutex Creation Failed : 0x[0-9A-F]{8}")))
        << *log;
    EXPECT_EQ(game.ErrorFileCode(), 101u);
}

TEST(GameRuns, ACrashWritesTheReportAndTheNextStartAsksForSafeMode)
{
    GameFolder game;
    game.Write("Crash.log", "report of an older crash");
    {
        RunningProgram launcher(game.Path(), game.Launch(true, {}, {{"ASAN_OPTIONS", kCrashAsanOptions}}));
        ASSERT_TRUE(game.WaitUntilRunning(launcher));
        EXPECT_FALSE(game.Exists("Crash.log"));
        const pid_t gamePid = GameOf(launcher);
        ASSERT_GT(gamePid, 0);
        kill(gamePid, SIGSEGV);
        const ProgramRun run = launcher.Finish();
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.status, 5) << run.err;
    }
    const std::string report = game.Read("Crash.log");
    EXPECT_NE(report.find("**  Crash Report for: Talvan of Meravo \r\n"), std::string::npos) << report;
    EXPECT_NE(
        report.find("\r\n-- DESCRIPTION --\r\nAccess Violation: Attempt to read data at 0x00000000\r\n"),
        std::string::npos)
        << report;
    EXPECT_NE(report.find("\r\n-- STACK WALK --\r\n"), std::string::npos);
    EXPECT_TRUE(game.Exists("TalvanSM"));
    EXPECT_FALSE(game.Exists("TVMError.DAT"));
    // The first run wrote the default profile that it did not find.
    EXPECT_EQ(game.LogAfterBanners(), kVersionLine +
                                          "[Error] PCHD_LoadProfileFile() - Unable to open the profile file\n"
                                          "[Error] Error while loading the default profile\n");

    game.SetPause();
    RunningProgram next(game.Path(), game.Launch(true, {}, {{"TVM_DIALOG_ANSWERS", "no"}}));
    ASSERT_TRUE(game.WaitUntilRunning(next));
    EXPECT_FALSE(game.Exists("Crash.log"));
    next.Signal(SIGTERM);
    const ProgramRun run = next.Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    ASSERT_EQ(run.dialogs.size(), 1u);
    EXPECT_EQ(run.dialogs[0].type, 0x00002024u);
    EXPECT_EQ(game.LogAfterBanners(),
              kVersionLine + "Last execution crashed: User choosed not to load the safe mode profile\n");
    EXPECT_FALSE(game.Exists("TalvanSM"));
}

TEST(GameRuns, TheLauncherPassesArgumentsUnchanged)
{
    GameFolder game;
    const std::vector<std::string> arguments = {"two words", "\"quoted\"", "it's", "$HOME", "-safe"};
    RunningProgram launcher(game.Path(), game.Launch(true, arguments));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    const std::vector<std::string> seen = CommandLineOf(GameOf(launcher));
    ASSERT_EQ(seen.size(), arguments.size() + 1);
    EXPECT_EQ(std::filesystem::path(seen[0]).filename(), "TVMGame");
    EXPECT_EQ(std::vector<std::string>(seen.begin() + 1, seen.end()), arguments);
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
}

TEST(GameRuns, TheLauncherWithoutTheGameSaysSo)
{
    GameFolder game;
    ProgramLaunch launch{.executable = TVM_LAUNCHER_PROGRAM};
    const ProgramRun run = RunProgramInFolder(game.Path(), launch);
    EXPECT_TRUE(run.exited);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("TVMGame"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
}

TEST(GameRuns, TheLauncherWritesHardwareIniWhenThereIsNone)
{
    GameFolder game;
    game.Remove("Hardware.INI");
    RunningProgram launcher(game.Path(), game.Launch(true));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    launcher.Signal(SIGTERM);
    EXPECT_EQ(launcher.Finish().status, 0);
    const std::string written = game.Read("Hardware.INI");
    EXPECT_EQ(written.rfind("[VIDEO]\r\nResolutions=800,600,32,1024,768,32\r\n", 0), 0u) << written;
}
