// Black-box runs under conditions a user's machine brings: a second start in the running game's folder,
// a full runtime file system, close signals in the first milliseconds, an install folder the Windows
// path model cannot name.
#include "tests/pc/main/game_folder.h"
#include "tests/support/log_lines.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace adverse_runs_test
{
const std::string kVersionLine = "Version: 1.00.999 demo\n";
// A first run in a fresh folder.
const std::string kFirstRunLog = kVersionLine + kNoDefaultProfileLines + kDeviceLogLines;

template <class Condition> bool WaitUntil(Condition condition)
{
    for (int i = 0; i < 6000; ++i)
    {
        if (condition())
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A process that ended but that nobody reaped yet counts as gone.
bool ProcessGone(pid_t process)
{
    std::ifstream in("/proc/" + std::to_string(process) + "/stat");
    std::string pid, name, state;
    return !(in >> pid >> name >> state) || state == "Z";
}

// A small tmpfs with no space left, mounted for the test's life. Needs the right to mount (root, or a
// namespace that grants it); Mounted() is false when the machine refuses, with the reason.
class FullTmpfs
{
public:
    FullTmpfs()
    {
        if (mount("tvm-full", m_point.Path().c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
        {
            m_reason = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
        std::ofstream filler(m_point.Path() / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush())
        {
        }
    }
    ~FullTmpfs()
    {
        if (m_mounted)
        {
            umount2(m_point.Path().c_str(), MNT_DETACH);
        }
    }
    FullTmpfs(const FullTmpfs&) = delete;
    FullTmpfs& operator=(const FullTmpfs&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Reason() const { return m_reason; }
    const std::filesystem::path& Path() const { return m_point.Path(); }

private:
    TempDir m_point;
    bool m_mounted = false;
    std::string m_reason;
};

TEST(AdverseRuns, ASecondStartInTheSameFolderLeavesTheRunningGamesFilesAlone)
{
    for (const bool launcherKilled : {false, true})
    {
        SCOPED_TRACE(launcherKilled ? "the first launcher was killed" : "the first launcher runs");
        GameFolder game;
        RunningProgram first(game.Path(), game.Launch(true));
        ASSERT_TRUE(game.WaitUntilRunning(first));
        const pid_t firstGame = ChildOf(first.Pid());
        ASSERT_GT(firstGame, 0);
        if (launcherKilled)
        {
            // The game lives on, orphaned (Finish would end the launcher's whole group).
            first.Signal(SIGKILL);
            ASSERT_TRUE(WaitUntil([&] { return !first.Running(); }));
        }

        const ProgramRun second = RunProgramInFolder(game.Path(), game.Launch(true));
        EXPECT_TRUE(second.exited);
        EXPECT_EQ(second.status, 100) << second.err;
        ASSERT_EQ(second.dialogs.size(), 1u);
        EXPECT_EQ(second.dialogs[0].text, "The game is already running");
        EXPECT_EQ(game.LogAfterBanners(), kFirstRunLog);
        EXPECT_FALSE(game.Exists("TVMError.DAT"));

        kill(firstGame, SIGTERM);
        if (launcherKilled)
        {
            ASSERT_TRUE(WaitUntil([&] { return ProcessGone(firstGame); }));
            first.Finish();
        }
        else
        {
            const ProgramRun run = first.Finish();
            EXPECT_TRUE(run.exited && run.status == 0) << run.err;
        }
        EXPECT_EQ(game.LogAfterBanners(), kFirstRunLog);
        EXPECT_FALSE(game.Exists("TVMError.DAT"));
        EXPECT_FALSE(game.Exists("TalvanSM"));
        EXPECT_TRUE(game.PauseIsSet());
    }
}

// The watchdog events cannot get their shared records: their creation fails with the disk-full error, which
// the game survives; it does not die of SIGBUS on the first store into a record with no space behind it.
TEST(AdverseRuns, AFullRuntimeFileSystemIsNoCrash)
{
    GameFolder game;
    FullTmpfs full;
    if (!full.Mounted())
    {
        GTEST_SKIP() << full.Reason();
    }
    RunningProgram launcher(game.Path(), game.Launch(true, {}, {{"TVM_RUNTIME_DIR", full.Path().string()}}));
    EXPECT_TRUE(WaitUntil([&] { return game.LogAfterBanners() == kFirstRunLog || !launcher.Running(); }));
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(run.exited) << "ended by signal " << run.status << "\n" << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(game.LogAfterBanners(), kFirstRunLog);
    EXPECT_FALSE(game.Exists("TalvanSM"));
}

// The launcher starts the game with the close signals blocked until the game's handlers are installed, so a
// SIGTERM at any moment of the start ends the game the normal way.
TEST(AdverseRuns, EarlyCloseSignalsEndTheGameNormally)
{
    for (const int delayMs : {0, 1, 2, 5, 10, 20, 30})
    {
        SCOPED_TRACE("SIGTERM " + std::to_string(delayMs) + " ms after the game appeared");
        GameFolder game;
        RunningProgram launcher(game.Path(), game.Launch(true));
        pid_t gamePid = -1;
        ASSERT_TRUE(WaitUntil(
            [&]
            {
                gamePid = ChildOf(launcher.Pid());
                return gamePid > 0 || !launcher.Running();
            }));
        ASSERT_GT(gamePid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(gamePid, SIGTERM);
        const ProgramRun run = launcher.Finish();
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(game.Exists("TVMError.DAT"));
        EXPECT_FALSE(game.Exists("TalvanSM"));
    }
}

TEST(AdverseRuns, AnInstallFolderWithABackslashIsRefusedByTheLauncher)
{
    TempDir root;
    const std::filesystem::path folder = root.Path() / "back\\slash";
    std::filesystem::create_directory(folder);
    const ProgramRun run =
        RunProgramInFolder(folder, ProgramLaunch{.executable = TVM_LAUNCHER_PROGRAM, .companions = {TVM_GAME_PROGRAM}});
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(folder.string() + ": a folder name holds a backslash"), std::string::npos) << run.err;
    EXPECT_TRUE(run.dialogs.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "TVM.LOG"));
}

// The folder turns read-only during the run: the crash marker stays, and the user is told so (the next
// start then asks its question).
TEST(AdverseRuns, ACrashMarkerThatCannotBeRemovedIsReported)
{
    GameFolder game;
    RunningProgram launcher(game.Path(), game.Launch(true));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    const char* folder = game.Path().c_str();
    if (mount(folder, folder, nullptr, MS_BIND, nullptr) != 0)
    {
        GTEST_SKIP() << "cannot bind-mount the game folder here: " << std::strerror(errno);
    }
    const bool readOnly = mount(nullptr, folder, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    const std::string reason = std::strerror(errno);
    if (readOnly)
    {
        launcher.Signal(SIGTERM);
    }
    const ProgramRun run = launcher.Finish();
    umount2(folder, MNT_DETACH);
    if (!readOnly)
    {
        GTEST_SKIP() << "cannot make the game folder read-only here: " << reason;
    }
    EXPECT_TRUE(run.exited);
    EXPECT_NE(run.err.find("Talvan of Meravo: the crash marker TalvanSM could not be removed; the next start "
                           "will ask for the safe mode\n"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(game.Exists("TalvanSM"));
}

// A folder whose absolute path passes the 4095 bytes the system names: built, entered and removed
// through relative steps, since no absolute path reaches it.
class DeepFolder
{
public:
    static constexpr int kDepth = 20;

    DeepFolder()
    {
        m_home = open(".", O_RDONLY | O_DIRECTORY);
        chdir(m_root.Path().c_str());
        for (int i = 0; i < kDepth; ++i)
        {
            mkdir(kStep.c_str(), 0700);
            chdir(kStep.c_str());
        }
    }

    ~DeepFolder()
    {
        for (int i = 0; i < kDepth; ++i)
        {
            std::error_code ignored;
            for (const auto& entry : std::filesystem::directory_iterator(".", ignored))
            {
                if (entry.path().filename() != kStep)
                {
                    std::filesystem::remove_all(entry.path().filename(), ignored);
                }
            }
            chdir("..");
            rmdir(kStep.c_str());
        }
        fchdir(m_home);
        close(m_home);
    }

    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    // Copies the program into the folder under its own name and runs it there; its stderr comes back.
    std::pair<int, std::string> Run(const std::filesystem::path& program) const
    {
        const std::filesystem::path name = program.filename();
        std::filesystem::copy_file(program, name, std::filesystem::copy_options::overwrite_existing);
        int pipeEnds[2];
        pipe(pipeEnds);
        const pid_t child = fork();
        if (child == 0)
        {
            dup2(pipeEnds[1], 2);
            close(pipeEnds[0]);
            const std::string path = "./" + name.string();
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        std::string err;
        char chunk[256];
        ssize_t got;
        while ((got = read(pipeEnds[0], chunk, sizeof chunk)) > 0)
        {
            err.append(chunk, static_cast<std::size_t>(got));
        }
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
    }

private:
    inline static const std::string kStep = std::string(250, 'd');
    TempDir m_root;
    int m_home = -1;
};

TEST(AdverseRuns, AFolderPathLongerThanTheSystemNamesIsSaidSo)
{
    DeepFolder folder;
    const auto [launcherStatus, launcherErr] = folder.Run(TVM_LAUNCHER_PROGRAM);
    EXPECT_EQ(launcherStatus, 1);
    EXPECT_NE(launcherErr.find("the folder's path is longer than the system allows"), std::string::npos) << launcherErr;
    const auto [gameStatus, gameErr] = folder.Run(TVM_GAME_PROGRAM);
    EXPECT_EQ(gameStatus, 1000 & 0xFF);
    EXPECT_NE(gameErr.find("its path is longer than the system allows"), std::string::npos) << gameErr;
    EXPECT_FALSE(std::filesystem::exists("TVM.LOG"));
}

} // namespace adverse_runs_test
