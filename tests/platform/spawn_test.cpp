/*
 * Runs small programs through PLAT_RunProgram and checks the status it hands back, the folder and
 * arguments the program gets, and what happens to signals and failed waits. Each test makes its
 * calls inside RunInChild, because signals and the handling of SIGCHLD belong to a whole process
 * and would otherwise reach the test runner.
 */
#include "platform/spawn.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace spawn_test
{
// The first child of this process, once there is one.
pid_t WaitForChild()
{
    // The kernel lists children per thread; the entry named after the process id is the main
    // thread's.
    const std::string path = "/proc/self/task/" + std::to_string(getpid()) + "/children";
    // 6000 tries 5 ms apart give up after about 30 seconds, so a program that never starts yields
    // -1 and not a hang.
    for (int i = 0; i < 6000; ++i)
    {
        std::ifstream in(path);
        pid_t child = -1;
        if (in >> child)
        {
            return child;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

TEST(RunProgram, GivesTheStatusAndRunsInTheFolderWithTheArguments)
{
    TempDir folder;
    const ChildResult child = RunInChild(
        [&]
        {
            // An exit status keeps its low 8 bits: 300 - 256 = 44.
            EXPECT_EQ(PLAT_RunProgram(TVM_PLATFORM_PROBE, {"exit", "300"}, folder.Path().string()), 44);
            // The shell takes the argument after the script as $0, so "$@" starts at a b; printf
            // repeats its format per argument, which gives a b|'q'|.
            EXPECT_EQ(PLAT_RunProgram("/bin/sh", {"-c", "pwd > out; printf '%s|' \"$@\" >> out", "sh", "a b", "'q'"},
                                      folder.Path().string()),
                      0);
            EXPECT_EQ(folder.Read("out"), folder.Path().string() + "\na b|'q'|");
            EXPECT_EQ(PLAT_RunProgram((folder.Path() / "missing").string(), {}, folder.Path().string()), -1);
            return 0;
        });
    EXPECT_TRUE(child.exited && child.status == 0);
}

TEST(RunProgram, PassesTerminationOnAndIgnoresInterrupts)
{
    const ChildResult child = RunInChild(
        []
        {
            std::thread signaller(
                []
                {
                    const pid_t program = WaitForChild();
                    EXPECT_GT(program, 0);
                    kill(getpid(), SIGINT);
                    kill(getpid(), SIGTERM);
                });
            const int status = PLAT_RunProgram("/bin/sleep", {"60"}, "/");
            signaller.join();
            EXPECT_EQ(status, 128 + SIGTERM);
            return 0;
        });
    EXPECT_TRUE(child.exited && child.status == 0);
}

// With SIGCHLD ignored the system reaps the program itself and the wait fails: that is no exit status 0.
TEST(RunProgram, AWaitThatFailsIsAFailure)
{
    const ChildResult child = RunInChild(
        []
        {
            signal(SIGCHLD, SIG_IGN);
            errno = 0;
            EXPECT_EQ(PLAT_RunProgram("/bin/true", {}, "/"), -1);
            EXPECT_EQ(errno, ECHILD);
            return 0;
        });
    EXPECT_TRUE(child.exited && child.status == 0);
}

} // namespace spawn_test
