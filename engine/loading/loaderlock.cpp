#include "engine/loading/loaderlock.h"

#include "platform/sync.h"

#include <atomic>
#include <cassert>

namespace
{
CRITICAL_SECTION s_lock;
std::atomic<bool> s_holderYielding{false};
std::atomic<bool> s_loadParked{false};
} // namespace

void LOA_EnterLock()
{
    // Another thread suspended at a yield point while it still holds the lock waits until this thread
    // gives it its turn: waiting here would never end.
    [[maybe_unused]] const DWORD owner = s_lock.owner.load();
    assert(!(s_holderYielding.load() && owner != 0 && owner != GetCurrentThreadId()) &&
           "loader lock asked for during a yield");
    EnterCriticalSection(&s_lock);
}

void LOA_LeaveLock()
{
    LeaveCriticalSection(&s_lock);
}

bool LOA_HoldsLock()
{
    return s_lock.owner.load() == GetCurrentThreadId();
}

void LOA_SetHolderYielding(bool yielding)
{
    s_holderYielding.store(yielding);
}

int LOA_ReleaseLockForYield()
{
    int depth = 0;
    while (LOA_HoldsLock())
    {
        LeaveCriticalSection(&s_lock);
        ++depth;
    }
    if (depth)
    {
        s_loadParked.store(true);
    }
    return depth;
}

void LOA_RetakeLockAfterYield(int depth)
{
    if (depth)
    {
        s_loadParked.store(false);
    }
    for (int i = 0; i < depth; ++i)
    {
        EnterCriticalSection(&s_lock);
    }
}

bool LOA_LoadParked()
{
    return s_loadParked.load();
}
