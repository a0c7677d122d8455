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
