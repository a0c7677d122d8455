#include "engine/loading/loaderlock.h"

#include "platform/sync.h"

#include <atomic>
#include <cassert>

namespace
{
CRITICAL_SECTION s_lock;
std::atomic<bool> s_holderYielding{false};
} // namespace

void LOA_EnterLock()
{
    // The holder is suspended until this thread gives it its turn: waiting here never ends.
    assert(!(s_holderYielding.load() && !LOA_HoldsLock()) && "loader lock asked for during a yield");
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
