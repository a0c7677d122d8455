// The sound manager's queue of deferred calls: tools post them from inside mixing (tool mutex held), the
// manager's per-tick step runs them under the sound mutex alone, and releasing a tool purges its own. The
// queue has a small lock of its own, held only to link or unlink a node and never while a call runs, so
// the three may meet on different threads.
#pragma once

#include "platform/sync.h"

#include <cstdint>

using SndDeferredFunction = void (*)(void* user);

struct SndDeferredCall
{
    SndDeferredCall* next;
    SndDeferredCall* prev;
    SndDeferredFunction function;
    void* user;
};

class SndDeferredQueue
{
public:
    SndDeferredQueue();
    ~SndDeferredQueue();
    SndDeferredQueue(const SndDeferredQueue&) = delete;
    SndDeferredQueue& operator=(const SndDeferredQueue&) = delete;

    void Queue(SndDeferredFunction function, void* user);
    // Removes every call queued with that user data.
    void Purge(void* user);
    // Drops every call without running it (the manager's stop: their memory goes with the library's).
    void Clear();
    // Runs calls from the head until the queue is empty, those queued meanwhile included.
    void RunAll();
    std::int32_t Count();

private:
    SndDeferredCall* PopHead();

    CRITICAL_SECTION lock_;
    SndDeferredCall* head_ = nullptr;
    SndDeferredCall* tail_ = nullptr;
    std::int32_t count_ = 0;
};
