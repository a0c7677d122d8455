// Runs a test body in a forked child, for state that is global to the process (named objects, the
// current folder, singletons destroyed at exit, the layer's registries).
#pragma once

#include <functional>

struct ChildResult
{
    bool exited; // ended through exit/_exit (false: killed by a signal)
    int status;  // exit status, or the signal number
};

// The body's return value is the child's exit status; a gtest failure inside makes it 1. With a time-out
// (seconds), a child still running then is ended by SIGALRM.
ChildResult RunInChild(const std::function<int()>& body, unsigned timeoutSeconds = 0);

// Runs a test body (ASSERT_* allowed) in a forked child and expects it to pass there.
void ExpectPassesInChild(const std::function<void()>& body);

// As ExpectPassesInChild, in a fresh process instead of a fork: for what a fork would inherit half made (a
// choice made once a process, threads an earlier test started that a fork does not copy). The program is
// started again and runs the current test up to this call, then the body; whatever the test made before
// the call it makes again, and its destructors do not run there.
void ExpectPassesInFreshProcess(const std::function<void()>& body);
