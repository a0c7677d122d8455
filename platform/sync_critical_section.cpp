#include "platform/fatal.h"
#include "platform/sync.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <new>

namespace
{
constexpr std::uint32_t kFree = 0;
constexpr std::uint32_t kHeld = 1;
constexpr std::uint32_t kHeldWithSleepers = 2;
// A holder usually leaves within a few hundred cycles (the allocators' sections): try a little before
// sleeping.
constexpr int kSpins = 100;

void WaitWhileHeld(std::atomic<std::uint32_t>* state)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(state), FUTEX_WAIT_PRIVATE, kHeldWithSleepers, nullptr, nullptr,
            0);
}

void WakeOne(std::atomic<std::uint32_t>* state)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(state), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

bool TryLock(CRITICAL_SECTION* section)
{
    std::uint32_t expected = kFree;
    return section->state.compare_exchange_strong(expected, kHeld, std::memory_order_acquire,
                                                  std::memory_order_relaxed);
}

void LockContended(CRITICAL_SECTION* section)
{
    for (int i = 0; i < kSpins; ++i)
    {
        __builtin_ia32_pause();
        if (section->state.load(std::memory_order_relaxed) == kFree && TryLock(section))
        {
            return;
        }
    }
    // Whoever takes the lock from here on marks it as having sleepers, so its leave wakes the next one.
    while (section->state.exchange(kHeldWithSleepers, std::memory_order_acquire) != kFree)
    {
        WaitWhileHeld(&section->state);
    }
}

void Unlock(CRITICAL_SECTION* section)
{
    if (section->state.exchange(kFree, std::memory_order_release) == kHeldWithSleepers)
    {
        WakeOne(&section->state);
    }
}
} // namespace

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
        Unlock(section);
    }
    else if (owner != 0)
    {
        PLAT_Fatal("critical section %p deleted while thread %u holds it", static_cast<void*>(section), owner);
    }
}

void EnterCriticalSection(CRITICAL_SECTION* section)
{
    const DWORD self = GetCurrentThreadId();
    // Only this thread can have stored its own id, so the unlocked read is safe for the recursion test.
    if (section->owner.load(std::memory_order_relaxed) != self)
    {
        if (!TryLock(section))
        {
            LockContended(section);
        }
        section->owner.store(self, std::memory_order_relaxed);
    }
    ++section->recursion;
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section)
{
    const DWORD self = GetCurrentThreadId();
    if (section->owner.load(std::memory_order_relaxed) != self)
    {
        if (!TryLock(section))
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
        PLAT_Fatal("thread %u leaves critical section %p that it does not hold", self, static_cast<void*>(section));
    }
    if (--section->recursion == 0)
    {
        section->owner.store(0, std::memory_order_relaxed);
        Unlock(section);
    }
}
