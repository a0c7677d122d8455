// Black-box runs of the game beside the start-up table: the watchdog while it runs, a second instance, an
// unusable runtime folder, a crash, and the launcher.
#include "tests/engine/world/demo_data_copy.h"
#include "tests/pc/main/game_folder.h"
#include "tests/support/log_lines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace game_runs_test
{
// The first line left in the log once LogAfterBanners has dropped the banners, for a run that gets
// past the single-instance check.
const std::string kVersionLine = "Version: 1.00.999 demo\n";
// AddressSanitizer takes over these fatal signals by default and would print its own report. With
// its handlers off, the signal reaches the game's crash handling, which the crash test checks.
const char* const kCrashAsanOptions = "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0";

// Polls every 10 ms, 6000 times at most, so for about a minute, and gives up early when the
// program ends. The last look after the loop catches a file made between the previous look and the
// program's end.
bool WaitUntilFileAppears(const GameFolder& game, const std::string& relative, RunningProgram& program)
{
    for (int i = 0; i < 6000 && program.Running(); ++i)
    {
        if (game.Exists(relative))
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return game.Exists(relative);
}

// ChildOf gives -1 while the launcher has no child, so callers wait for the game to run first.
pid_t GameOf(RunningProgram& launcher)
{
    return ChildOf(launcher.Pid());
}

TEST(GameRuns, WatchdogBeatsWhileTheGameRunsAndPausesAtTheEnd)
{
    GameFolder game;
    RunningProgram launcher(game.Path(), game.Launch(true));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    EXPECT_TRUE(NamedMutexHeld("TVM5Launcher"));
    // An earlier beat may have left the event set, and the wait would then succeed at once.
    // Cleared first, it can only be set by a new beat.
    game.ResetBeat();
    EXPECT_TRUE(game.WaitForBeat(launcher));
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    // WaitUntilRunning saw this event cleared, so finding it set now means it was set again on the
    // way out.
    EXPECT_TRUE(game.PauseIsSet());
    // "TalvanSM" is there while a game runs and goes with a normal end. A crash leaves it behind,
    // as the crash test checks.
    EXPECT_FALSE(game.Exists("TalvanSM"));
}

TEST(GameRuns, ASecondGameIsRefusedAndLeavesTheFirstAlone)
{
    // Both rounds start the second game with the same GameFolder's launch, hence with the same
    // private runtime folder. The refusal must therefore come from the shared named objects,
    // whichever folder the second game runs in.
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
            // The other folder starts empty. With the data set in place, missing data cannot be
            // the reason the second game stops.
            TEST_CopyDemoDataSet(secondFolder);
        }
        const ProgramRun second = RunProgramInFolder(secondFolder, game.Launch(true));
        EXPECT_TRUE(second.exited);
        EXPECT_EQ(second.status, 100) << second.err;
        ASSERT_EQ(second.dialogs.size(), 1u);
        EXPECT_EQ(second.dialogs[0].text, "The game is already running");
        // The bits 0xF0 of a message box type choose its icon, and 0x10 is the error icon.
        EXPECT_EQ(second.dialogs[0].type & 0xF0, 0x10u);
        // The second game must leave the watchdog of the first as it was: a pause event set here
        // would mean that its refusal had paused it.
        EXPECT_FALSE(game.PauseIsSet());
        EXPECT_TRUE(game.Exists("TalvanSM"));
        EXPECT_TRUE(first.Running());
        EXPECT_FALSE(std::filesystem::exists(secondFolder / "TVMError.DAT"));
        first.Signal(SIGTERM);
        const ProgramRun run = first.Finish();
        EXPECT_TRUE(run.exited && run.status == 0) << run.err;
        EXPECT_FALSE(game.Exists("TalvanSM"));
    }
}

TEST(GameRuns, AnUnusableRuntimeFolderIsLoggedAndRefused)
{
    struct Case
    {
        const char* name;
        // Called once per start, because each start below has a GameFolder of its own and the
        // folder must exist inside that one.
        std::function<std::string(GameFolder&)> makeFolder; // the TVM_RUNTIME_DIR value
        const char* problem;
    };
    const Case cases[] = {
        {"a plain file",
         [](GameFolder& game)
         {
             game.Write("runtime-file", "");
             return (game.Path() / "runtime-file").string();
         },
         "it is not a folder"},
        {"a link",
         [](GameFolder& game)
         {
             // The link leads to an existing folder, so it is the link itself that is refused, not
             // a missing target.
             std::filesystem::create_directory(game.Path() / "real");
             std::filesystem::create_directory_symlink(game.Path() / "real", game.Path() / "link");
             return (game.Path() / "link").string();
         },
         "it is a symbolic link"},
        {"open to others",
         [](GameFolder& game)
         {
             std::filesystem::create_directory(game.Path() / "open");
             // Set explicitly, since the umask usually takes the write permission of others away
             // from a new folder. The message quotes the resulting mode, 0777.
             std::filesystem::permissions(game.Path() / "open", std::filesystem::perms::all);
             return (game.Path() / "open").string();
         },
         "other users may write to it (mode 0777)"},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        {
            GameFolder game;
            const std::string folder = row.makeFolder(game);
            const ProgramRun run =
                RunProgramInFolder(game.Path(), game.Launch(true, {}, {{"TVM_RUNTIME_DIR", folder}}));
            EXPECT_TRUE(run.exited);
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_EQ(run.err,
                      "TalvanOfMeravo: the runtime folder " + folder + " cannot be used: " + row.problem + "\n");
            EXPECT_TRUE(run.dialogs.empty());
            // The launcher refuses on its own, with one line on the error output. Neither a dialog
            // nor a log may come from the game.
            EXPECT_FALSE(game.Exists("TVM.LOG"));
        }
        {
            // Started without the launcher, the game cannot tell whether one runs: the Part's refusal, with a
            // log line that says why.
            GameFolder game;
            const std::string folder = row.makeFolder(game);
            const ProgramRun run =
                RunProgramInFolder(game.Path(), game.Launch(false, {}, {{"TVM_RUNTIME_DIR", folder}}));
            EXPECT_EQ(run.status, 101) << run.err;
            ASSERT_EQ(run.dialogs.size(), 1u);
            EXPECT_EQ(run.dialogs[0].text, "You must start the game with TalvanOfMeravo.exe");
            // 0x00000005 is the Windows code for access denied. The text in brackets adds the same
            // reason that the launcher prints in the case above.
            EXPECT_EQ(game.LogAfterBanners(), "SingleApp Mutex Creation Failed : 0x00000005 (runtime folder " + folder +
                                                  ": " + row.problem + ")\n");
            EXPECT_EQ(game.ErrorFileCode(), 101u);
        }
    }
}

TEST(GameRuns, ARelativeRuntimeFolderIsMadeAbsoluteByTheLauncher)
{
    GameFolder game;
    std::filesystem::create_directory(game.Path() / "rt");
    // Owner only, because a folder that others may write to is refused, as the test above shows.
    std::filesystem::permissions(game.Path() / "rt", std::filesystem::perms::owner_all);
    ProgramLaunch launch = game.Launch(true, {}, {{"TVM_RUNTIME_DIR", "rt"}});
    RunningProgram launcher(game.Path(), launch);
    // The pause event opened by the test lives in the GameFolder's private runtime folder, not in
    // "rt", so WaitUntilRunning cannot follow this game. The mutex file serves instead, and its
    // place shows that "rt" was taken relative to the launcher's working folder.
    EXPECT_TRUE(WaitUntilFileAppears(game, "rt/TVM_Game.mutex", launcher));
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    EXPECT_EQ(game.LogAfterBanners(), kVersionLine + kNoDefaultProfileLines + kDeviceLogLines);
}

TEST(GameRuns, ACrashWritesTheReportAndTheNextStartAsksForSafeMode)
{
    GameFolder game;
    // A leftover report, which the start-up must delete. Otherwise the report read after the crash
    // could be this old one.
    game.Write("Crash.log", "report of an older crash");
    {
        RunningProgram launcher(game.Path(), game.Launch(true, {}, {{"ASAN_OPTIONS", kCrashAsanOptions}}));
        ASSERT_TRUE(game.WaitUntilRunning(launcher));
        EXPECT_FALSE(game.Exists("Crash.log"));
        const pid_t gamePid = GameOf(launcher);
        ASSERT_GT(gamePid, 0);
        // Sent to the game itself and not to the launcher, which must live on to pass back the
        // exit status checked below.
        kill(gamePid, SIGSEGV);
        const ProgramRun run = launcher.Finish();
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.status, 5) << run.err;
    }
    const std::string report = game.Read("Crash.log");
    EXPECT_NE(report.find("**  Crash Report for: Talvan of Meravo \r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\n-- DESCRIPTION --\r\nAccess Violation: Attempt to read data at 0x00000000\r\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\r\n-- STACK WALK --\r\n"), std::string::npos);
    // The file that a normal end removes is still there, and the next start asks its safe mode
    // question after such an end.
    EXPECT_TRUE(game.Exists("TalvanSM"));
    EXPECT_FALSE(game.Exists("TVMError.DAT"));
    // The first run wrote the default profile that it did not find.
    EXPECT_EQ(game.LogAfterBanners(), kVersionLine + kNoDefaultProfileLines + kDeviceLogLines);

    game.SetPause();
    RunningProgram next(game.Path(), game.Launch(true, {}, {{"TVM_DIALOG_ANSWERS", "no"}}));
    ASSERT_TRUE(game.WaitUntilRunning(next));
    EXPECT_FALSE(game.Exists("Crash.log"));
    next.Signal(SIGTERM);
    const ProgramRun run = next.Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    ASSERT_EQ(run.dialogs.size(), 1u);
    // The type is 0x2000 (task modal) + 0x20 (question icon) + 0x4 (Yes and No buttons), so the
    // scripted answer "no" fits one of its buttons.
    EXPECT_EQ(run.dialogs[0].type, 0x00002024u);
    // The whole text is compared, so the log must hold this run alone, with nothing kept from the
    // crashed one.
    EXPECT_EQ(game.LogAfterBanners(), kVersionLine +
                                          "Last execution crashed: User choosed not to load the safe mode profile\n" +
                                          kDeviceLogLines);
    EXPECT_FALSE(game.Exists("TalvanSM"));
}

TEST(GameRuns, TheLauncherPassesArgumentsUnchanged)
{
    GameFolder game;
    // Arguments that a shell or careless quoting would change: a space to split at, quotes to
    // strip or leave open, and a variable to expand.
    const std::vector<std::string> arguments = {"two words", "\"quoted\"", "it's", "$HOME", "-safe"};
    RunningProgram launcher(game.Path(), game.Launch(true, arguments));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    const std::vector<std::string> seen = CommandLineOf(GameOf(launcher));
    // One more than was passed, for argv[0]. It is an assertion because the lines below index into
    // the list.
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
    // Built by hand instead of through game.Launch, so that nothing but the launcher's own program
    // is given.
    ProgramLaunch launch{.executable = TVM_LAUNCHER_PROGRAM};
    const ProgramRun run = RunProgramInFolder(game.Path(), launch);
    EXPECT_TRUE(run.exited);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("TVMGame"), std::string::npos) << run.err;
    // A single line break: the message is one line, with no further output around it.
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
    // rfind from position 0 can match only at the very start, so this checks how the file begins
    // and leaves the rest of it open.
    EXPECT_EQ(written.rfind("[VIDEO]\r\nResolutions=800,600,32,1024,768,32\r\n", 0), 0u) << written;
}

TEST(GameRuns, TheUniverseTracesItsFrameCountEverySecond)
{
    GameFolder game;
    RunningProgram launcher(game.Path(), game.Launch(true, {}, {{"TVM_DEBUG_OUTPUT", "1"}}));
    const std::string trace = "AI 8005: world 0, int ";
    ASSERT_TRUE(launcher.WaitForErrorText(trace, 3, 180)) << launcher.ErrorSoFar();
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    std::vector<long> counts;
    // The line break in the pattern keeps out a line cut short by the end of the run. The optional
    // minus lets a negative count through to the check below, which then fails on it instead of
    // passing over the line.
    const std::regex line("AI 8005: world 0, int (-?[0-9]+)\n");
    for (std::sregex_iterator it(run.err.begin(), run.err.end(), line), end; it != end; ++it)
    {
        counts.push_back(std::stol((*it)[1].str()));
    }
    ASSERT_GE(counts.size(), 3u) << run.err;
    EXPECT_GT(counts[0], 0);
    // Strictly rising: 60, 118, 177 would pass, while 60, 60, 118 would fail as a world whose
    // frames stood still between two traces.
    for (std::size_t i = 1; i < counts.size(); ++i)
    {
        EXPECT_GT(counts[i], counts[i - 1]);
    }
    EXPECT_EQ(game.LogAfterBanners(), kVersionLine + kNoDefaultProfileLines + kDeviceLogLines) << game.Read("TVM.LOG");
}

TEST(GameRuns, WithoutADeviceTheGameStopsAtItsWindowWithError1002)
{
    GameFolder game;
    const ProgramRun run = RunProgramInFolder(game.Path(), game.Launch(true, {}, {{"TVM_D3D_FAIL", "CreateDevice"}}));
    EXPECT_TRUE(run.exited) << run.err;
    // An exit status keeps only the low 8 bits, so 1002 arrives as 234 (1002 - 3 * 256). The error
    // file holds 32 bits and gives the full code.
    EXPECT_EQ(run.status, 1002 & 0xFF) << run.err;
    EXPECT_EQ(game.ErrorFileCode(), 1002u);
    EXPECT_EQ(game.LogAfterBanners(),
              kVersionLine + kNoDefaultProfileLines +
                  "[D3DError] PCRender::Create() - Call to IDirect3D9::CreateDevice() failed [D3DERR_NOTAVAILABLE]\n");
    // The failure is an orderly stop with an error code, so no crash report may be written.
    EXPECT_FALSE(game.Exists("Crash.log"));
}

} // namespace game_runs_test
