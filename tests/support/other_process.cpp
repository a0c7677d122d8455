/*
 * Forks a child and keeps it in step with the test through two pipes: the child writes a byte to
 * ready after its set-up, then blocks on go. Continue sends nothing; it closes the go pipe, and
 * the child wakes at the end of file. Join and Kill both reap the child and clear m_pid.
 */
#include "tests/support/other_process.h"

#include "platform/sync.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

OtherProcess::OtherProcess(const std::function<void()>& setUp, const std::function<int()>& then)
{
    int ready[2];
    int go[2];
    if (pipe(ready) != 0 || pipe(go) != 0)
    {
        throw std::runtime_error("pipe failed");
    }
    // Output still buffered at the fork would be copied into the child and printed twice.
    std::fflush(nullptr);
    m_pid = fork();
    if (m_pid < 0)
    {
        throw std::runtime_error("fork failed");
    }
    if (m_pid == 0)
    {
        close(ready[0]);
        // While the child kept its own copy of the write end, its read below could never see the
        // end of the pipe.
        close(go[1]);
        setUp();
        const char byte = 1;
        (void)!write(ready[1], &byte, 1);
        char ignored;
        // The end of the pipe (Continue, or the end of the test process) means go on.
        (void)!read(go[0], &ignored, 1);
        int status = then ? then() : 0;
        if (::testing::Test::HasFailure())
        {
            status = 1;
        }
        std::fflush(nullptr);
        // Leaves without running the exit handlers and static destructors inherited from the test
        // process.
        _exit(status);
    }
    close(ready[1]);
    close(go[0]);
    m_goFd = go[1];
    char byte;
    // Returns at the ready byte, or at the end of the pipe when the child died in its set-up.
    while (read(ready[0], &byte, 1) < 0 && errno == EINTR)
    {
    }
    close(ready[0]);
}

OtherProcess::~OtherProcess()
{
    Kill();
}

void OtherProcess::Continue()
{
    if (m_goFd >= 0)
    {
        close(m_goFd);
        m_goFd = -1;
    }
}

int OtherProcess::Join()
{
    Continue();
    if (m_pid <= 0)
    {
        return -1;
    }
    int raw = 0;
    while (waitpid(m_pid, &raw, 0) < 0 && errno == EINTR)
    {
    }
    // A second Join then returns -1, and Kill cannot signal a process id that has since been
    // reused.
    m_pid = -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

void OtherProcess::Kill()
{
    if (m_pid > 0)
    {
        kill(m_pid, SIGKILL);
        Join();
    }
    Continue();
}

MutexHeldElsewhere::MutexHeldElsewhere(const std::string& name)
    : OtherProcess([name] { CreateMutexA(nullptr, TRUE, name.c_str()); })
{
}
