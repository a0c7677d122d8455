#include "platform/fatal.h"
#include "platform/sync.h"

#include <new>

void InitializeCriticalSection(CRITICAL_SECTION* section)
{
    new (section) CRITICAL_SECTION();
}

// A section deleted by the thread that holds it is let go first; one held by another thread is a fault.
void DeleteCriticalSection(CRITICAL_SECTION* section)
{
    const DWORD owner = section->owner.load();
    if (owner == GetCurrentThreadId())
    {
        section->recursion = 0;
        section->owner.store(0);
        section->mutex.unlock();
    }
    else if (owner != 0)
    {
        PLAT_Fatal("critical section %p deleted while thread %u holds it", static_cast<void*>(section),
                   owner);
    }
}

void EnterCriticalSection(CRITICAL_SECTION* section)
{
    const DWORD self = GetCurrentThreadId();
    // Only this thread can have stored its own id, so the unlocked read is safe for the recursion test.
    if (section->owner.load(std::memory_order_relaxed) != self)
    {
        section->mutex.lock();
        section->owner.store(self, std::memory_order_relaxed);
    }
    ++section->recursion;
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section)
{
    const DWORD self = GetCurrentThreadId();
    if (section->owner.load(std::memory_order_relaxed) != self)
    {
        if (!section->mutex.try_lock())
        {
            return FALSE;
        }
        section->owner.store(self, std::memory_order_relaxed);
    }
    ++section->recursion;
    return TRUE;
}

void LeaveCriticalSection(CRITICAL_SECTION* section)
{
    const DWORD self = GetCurrentThreadId();
    if (section->owner.load(std::memory_order_relaxed) != self || section->recursion <= 0)
    {
        PLAT_Fatal("thread %u leaves critical section %p that it does not hold", self,
                   static_cast<void*>(section));
    }
    if (--section->recursion == 0)
    {
        section->owner.store(0, std::memory_order_relaxed);
        section->mutex.unlock();
    }
}
