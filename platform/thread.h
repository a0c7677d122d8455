// What the layer knows of a thread: its id, whether it ended and how, its suspension and priority. Shared
// by the thread itself and every handle to it, so either may go first.
#pragma once

#include "platform/sync.h"

#include <memory>

struct ThreadState
{
    // All fields below are guarded by the wait lock.
    DWORD id = 0;
    bool finished = false;
    DWORD exitCode = STILL_ACTIVE;
    DWORD suspendCount = 0;
    int priority = THREAD_PRIORITY_NORMAL;
};

// The calling thread's state; made on first use for threads the layer did not start (the main thread).
const std::shared_ptr<ThreadState>& PLAT_CurrentThreadState();
