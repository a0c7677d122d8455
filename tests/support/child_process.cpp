/*
 * Runs test code in a separate process and turns the way it ended into something the parent can
 * check. ExpectPassesInChild builds on RunInChild's fork, while ExpectPassesInFreshProcess relies
 * on a gtest death test.
 */
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <sys/wait.h>
#include <unistd.h>

ChildResult RunInChild(const std::function<int()>& body, unsigned timeoutSeconds)
{
    // Output still buffered at the fork would be printed twice, once by each process.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        // A time-out of 0 sets no alarm.
        alarm(timeoutSeconds);
        int status = 1;
        // The child never goes back into the test runner: a body that throws would have it run every
        // later test a second time, beside the parent.
        try
        {
            status = body();
        }
        catch (const std::exception& error)
        {
            ADD_FAILURE() << "the child's body threw: " << error.what();
        }
        catch (...)
        {
            ADD_FAILURE() << "the child's body threw";
        }
        // Failures recorded in the child stay in its own memory, so the exit status has to carry
        // them to the parent.
        if (::testing::Test::HasFailure())
        {
            status = 1;
        }
        std::fflush(nullptr);
        // _exit runs no exit handlers or static destructors and flushes nothing, hence the flush
        // before it.
        _exit(status);
    }
    int raw = 0;
    // A signal can interrupt the wait, which then has to be repeated.
    while (waitpid(pid, &raw, 0) < 0)
    {
    }
    if (WIFEXITED(raw))
    {
        return {true, WEXITSTATUS(raw)};
    }
    return {false, WTERMSIG(raw)};
}

void ExpectPassesInChild(const std::function<void()>& body)
{
    const ChildResult result = RunInChild(
        [&body]
        {
            body();
            return 0;
        });
    EXPECT_TRUE(result.exited) << "killed by signal " << result.status;
    EXPECT_EQ(result.status, 0);
}

void ExpectPassesInFreshProcess(const std::function<void()>& body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            std::fflush(nullptr);
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
