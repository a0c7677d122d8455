#include "platform/sync.h"
#include "platform/waitable.h"

#include <array>
#include <chrono>
#include <new>
#include <pthread.h>
#include <span>

namespace
{
constexpr DWORD kMaximumWaitObjects = 64;
// How often a wait looks again at objects that other processes can change.
constexpr auto kSharedPollPeriod = std::chrono::milliseconds(1);

// The first object signalled for the caller, taken; WAIT_TIMEOUT when none is.
DWORD TakeAny(std::span<Waitable* const> objects)
{
    for (DWORD i = 0; i < objects.size(); ++i)
    {
        if (objects[i]->IsSignalled())
        {
            const DWORD result = objects[i]->Acquire();
            if (result != WAIT_TIMEOUT)
            {
                return result + i;
            }
        }
    }
    return WAIT_TIMEOUT;
}

// All objects taken together when all are signalled for the caller; WAIT_TIMEOUT otherwise. A shared
// auto-reset event taken by another process between the test and the taking still counts as taken here.
DWORD TakeAll(std::span<Waitable* const> objects)
{
    for (Waitable* object : objects)
    {
        if (!object->IsSignalled())
        {
            return WAIT_TIMEOUT;
        }
    }
    DWORD result = WAIT_OBJECT_0;
    for (DWORD i = 0; i < objects.size(); ++i)
    {
        if (objects[i]->Acquire() == WAIT_ABANDONED && result == WAIT_OBJECT_0)
        {
            result = WAIT_ABANDONED + i;
        }
    }
    return result;
}
} // namespace

namespace
{
// A fork takes the lock, so that no object is half changed in the child.
void HoldForFork()
{
    PLAT_WaitState().lock.lock();
}

void ReleaseAfterFork()
{
    PLAT_WaitState().lock.unlock();
}

// The child has only the forking thread, but the condition variable still counts the parent's waiters, and
// a wake-up would wait for them for ever: the child starts with a new lock and condition variable.
void RenewInChild()
{
    new (&PLAT_WaitState()) WaitState;
}
} // namespace

WaitState& PLAT_WaitState()
{
    // Never destroyed: threads may still wait or end while the process exits.
    static WaitState* state = []
    {
        auto* made = new WaitState;
        pthread_atfork(HoldForFork, ReleaseAfterFork, RenewInChild);
        return made;
    }();
    return *state;
}

void PLAT_NotifyStateChanged()
{
    PLAT_WaitState().changed.notify_all();
}

void PLAT_NotifyStateChanged(const WaitCount& count)
{
    if (count.waiters != 0)
    {
        PLAT_NotifyStateChanged();
    }
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    if (count == 0 || count > kMaximumWaitObjects || !handles)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::array<Waitable*, kMaximumWaitObjects> storage;
    const std::span<Waitable*> objects(storage.data(), count);
    bool anyShared = false;
    for (DWORD i = 0; i < count; ++i)
    {
        Waitable* object = PLAT_HandleAs<Waitable>(handles[i]);
        if (!object)
        {
            return WAIT_FAILED;
        }
        for (Waitable* earlier : objects.first(i))
        {
            // Taking one object twice in a wait for all would count an event or a semaphore twice.
            if (waitAll && earlier == object)
            {
                SetLastError(ERROR_INVALID_PARAMETER);
                return WAIT_FAILED;
            }
        }
        anyShared = anyShared || object->IsShared();
        objects[i] = object;
    }

    using Clock = std::chrono::steady_clock;
    const bool forever = milliseconds == INFINITE;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : milliseconds);
    WaitState& state = PLAT_WaitState();
    std::unique_lock lock(state.lock);
    // Counted as a waiter of each object from the first look that finds nothing to take until the wait
    // ends, with the lock held.
    struct Counted
    {
        std::span<Waitable*> objects;
        bool on = false;
        void Add(int delta)
        {
            for (Waitable* object : objects)
            {
                if (WaitCount* count = object->Waiters())
                {
                    count->waiters += static_cast<std::uint32_t>(delta);
                }
            }
        }
        ~Counted()
        {
            if (on)
            {
                Add(-1);
            }
        }
    } counted{objects};
    for (;;)
    {
        const DWORD result = waitAll ? TakeAll(objects) : TakeAny(objects);
        if (result != WAIT_TIMEOUT)
        {
            return result;
        }
        const Clock::time_point now = Clock::now();
        if (!forever && now >= deadline)
        {
            return WAIT_TIMEOUT;
        }
        if (!counted.on)
        {
            counted.on = true;
            counted.Add(1);
        }
        if (anyShared)
        {
            const Clock::time_point poll = now + kSharedPollPeriod;
            state.changed.wait_until(lock, forever ? poll : std::min(poll, deadline));
        }
        else if (forever)
        {
            state.changed.wait(lock);
        }
        else
        {
            state.changed.wait_until(lock, deadline);
        }
    }
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}
