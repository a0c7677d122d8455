/*
 * Implements recursive mutexes owned by a thread: Acquire in MutexHandle takes ownership and
 * ReleaseMutex gives it up. The handles to one mutex share a MutexCore, whose owner is the
 * thread's state object rather than an id, so an owner that has finished can still be recognised.
 * Creation and release touch the owner and recursion count under the wait lock.
 */
#include "platform/named_object.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "platform/waitable.h"

namespace
{
constexpr const char* kKind = "mutex";

// One mutex, reached by every handle to it in this process. Ownership is the process's own: for a named
// mutex only the name is shared with other processes.
struct MutexCore
{
    std::shared_ptr<ThreadState> owner;
    DWORD recursion = 0;
    std::unique_ptr<SharedName> name;
    WaitCount waits;
};

struct MutexHandle final : Waitable
{
    std::shared_ptr<MutexCore> core;

    bool IsSignalled() const override
    {
        // Free, already held by the caller, or abandoned: the answer depends on which thread asks.
        return !core->owner || core->owner == PLAT_CurrentThreadState() || core->owner->finished;
    }

    DWORD Acquire() override
    {
        const std::shared_ptr<ThreadState>& self = PLAT_CurrentThreadState();
        if (core->owner == self)
        {
            ++core->recursion;
            return WAIT_OBJECT_0;
        }
        // Relies on IsSignalled having been true, so an owner still set here is a finished thread.
        // Even if it held the mutex three times, recursion restarts at 1 and one release frees it.
        const bool abandoned = core->owner != nullptr;
        core->owner = self;
        core->recursion = 1;
        return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
    }

    WaitCount* Waiters() override { return &core->waits; }
};

std::shared_ptr<MutexCore> NewCore(bool initialOwner)
{
    auto core = std::make_shared<MutexCore>();
    if (initialOwner)
    {
        core->owner = PLAT_CurrentThreadState();
        core->recursion = 1;
    }
    return core;
}
} // namespace

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name)
{
    std::shared_ptr<MutexCore> core;
    bool existed = false;
    if (!name || !*name)
    {
        std::lock_guard guard(PLAT_WaitState().lock);
        core = NewCore(initialOwner != FALSE);
    }
    else
    {
        auto make = [&]() -> std::shared_ptr<void>
        {
            bool elsewhere = false;
            std::unique_ptr<SharedName> shared =
                SharedName::Take(kKind, name, SharedName::Mode::CreateOrOpen, 0, &elsewhere);
            if (!shared)
            {
                return nullptr;
            }
            // Like the original system, only the creator of the name takes the initial ownership.
            std::lock_guard guard(PLAT_WaitState().lock);
            auto made = NewCore(initialOwner != FALSE && !elsewhere);
            made->name = std::move(shared);
            existed = elsewhere;
            return made;
        };
        bool found = false;
        core = std::static_pointer_cast<MutexCore>(PLAT_FindOrMakeNamed(kKind, name, make, &found));
        if (!core)
        {
            return nullptr;
        }
        // elsewhere is learned only when make runs, while found covers a core this process already
        // had. Either way initialOwner is ignored and this call gives no ownership.
        existed = existed || found;
    }
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    auto* handle = new MutexHandle;
    handle->core = std::move(core);
    return handle;
}

BOOL ReleaseMutex(HANDLE mutex)
{
    MutexHandle* handle = PLAT_HandleAs<MutexHandle>(mutex);
    if (!handle)
    {
        return FALSE;
    }
    std::lock_guard guard(PLAT_WaitState().lock);
    MutexCore& core = *handle->core;
    if (core.owner != PLAT_CurrentThreadState())
    {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    // Waiters are told only when the last hold goes: after two acquires, the first release takes
    // recursion from 2 to 1 and keeps the owner.
    if (--core.recursion == 0)
    {
        core.owner.reset();
        PLAT_NotifyStateChanged(core.waits);
    }
    return TRUE;
}
