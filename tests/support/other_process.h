// "Another process" for tests of names shared between processes: a forked child that runs set-up code
// (creating a named mutex or event, say), then stays alive holding what it opened until the test lets it
// go on, or kills it as a crash would.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

class OtherProcess
{
public:
    // Returns once setUp has run in the child. After Continue(), the child runs then (if any) and exits
    // with its value (1 when a test assertion failed in it).
    explicit OtherProcess(const std::function<void()>& setUp, const std::function<int()>& then = {});
    // Kills the child if it is still there.
    ~OtherProcess();
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    void Continue();
    // Lets the child go on if not done yet and waits for its end: its exit status, or -1 when killed.
    int Join();
    // Ends the child at once with SIGKILL and waits for its end.
    void Kill();

private:
    pid_t m_pid = -1;
    int m_goFd = -1;
};

// Another process holding the named mutex (created initially owned) until it is released or killed.
class MutexHeldElsewhere : public OtherProcess
{
public:
    explicit MutexHeldElsewhere(const std::string& name);
};
