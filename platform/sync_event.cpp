/*
 * Implements manual-reset and auto-reset events on top of the common wait layer. Each handle holds
 * a shared EventCore, so handles to one name in this process reach the same object, while a named
 * core keeps its signalled flag in a record that other processes map too. Creating and opening a
 * name both go through PLAT_FindOrMakeNamed, with TakeName as the builder of a new core. SetEvent
 * and ResetEvent change the state under the wait lock, and SetEvent then notifies the waiters.
 */
#include "platform/named_object.h"
#include "platform/sync.h"
#include "platform/waitable.h"

#include <atomic>

namespace
{
constexpr const char* kKind = "event";

// The state of a named event, in a file every process holding the name maps.
struct SharedEventRecord
{
    std::uint32_t signalled;
    std::uint32_t manualReset;
};

// One event, reached by every handle to it in this process. An unnamed event keeps its state here; a
// named one in its shared record, which other processes change too.
struct EventCore
{
    // For a named event this is a copy of the record's value, read once in TakeName. The signalled
    // member below goes unused then, since the record holds the live state.
    bool manualReset = false;
    bool signalled = false;
    std::unique_ptr<SharedName> name;
    WaitCount waits;

    std::atomic_ref<std::uint32_t> SharedSignalled() const
    {
        return std::atomic_ref<std::uint32_t>(static_cast<SharedEventRecord*>(name->Record())->signalled);
    }

    bool IsSignalled() const { return name ? SharedSignalled().load() != 0 : signalled; }

    void Set(bool state)
    {
        if (name)
        {
            SharedSignalled().store(state ? 1 : 0);
        }
        else
        {
            signalled = state;
        }
    }

    // An auto-reset event lets one waiter through; between processes the first to clear it wins.
    bool Take()
    {
        if (manualReset)
        {
            return true;
        }
        if (!name)
        {
            signalled = false;
            return true;
        }
        // The wait lock does not reach into other processes, so a separate test and clear could
        // let two waiters through on one signal. The exchange succeeds only for the one that still
        // finds 1.
        std::uint32_t expected = 1;
        return SharedSignalled().compare_exchange_strong(expected, 0);
    }
};

struct EventHandle final : Waitable
{
    std::shared_ptr<EventCore> core;

    bool IsSignalled() const override { return core->IsSignalled(); }
    // WAIT_TIMEOUT here means the shared flag was already cleared when this handle tried to take
    // it, so nothing was acquired.
    DWORD Acquire() override { return core->Take() ? WAIT_OBJECT_0 : WAIT_TIMEOUT; }
    bool IsShared() const override { return core->name != nullptr; }
    WaitCount* Waiters() override { return &core->waits; }
};

HANDLE HandleFor(std::shared_ptr<void> core)
{
    auto* handle = new EventHandle;
    handle->core = std::static_pointer_cast<EventCore>(std::move(core));
    return handle;
}

// A named event's core: the state comes from the record when another process holds the name.
std::shared_ptr<void> TakeName(const std::string& name, SharedName::Mode mode, bool manualReset, bool initialState)
{
    bool existed = false;
    std::unique_ptr<SharedName> shared = SharedName::Take(kKind, name, mode, sizeof(SharedEventRecord), &existed);
    if (!shared)
    {
        return nullptr;
    }
    auto* record = static_cast<SharedEventRecord*>(shared->Record());
    auto core = std::make_shared<EventCore>();
    if (!existed)
    {
        std::atomic_ref<std::uint32_t>(record->manualReset).store(manualReset ? 1 : 0);
        std::atomic_ref<std::uint32_t>(record->signalled).store(initialState ? 1 : 0);
    }
    // Read back from the record, so the first creator's kind wins: asking for manual reset on an
    // existing auto-reset event still gives an auto-reset one.
    core->manualReset = std::atomic_ref<std::uint32_t>(record->manualReset).load() != 0;
    core->name = std::move(shared);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return core;
}
} // namespace

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    if (!name || !*name)
    {
        auto core = std::make_shared<EventCore>();
        core->manualReset = manualReset != FALSE;
        core->signalled = initialState != FALSE;
        SetLastError(ERROR_SUCCESS);
        return HandleFor(std::move(core));
    }
    bool found = false;
    std::shared_ptr<void> core = PLAT_FindOrMakeNamed(
        kKind, name,
        [&] { return TakeName(name, SharedName::Mode::CreateOrOpen, manualReset != FALSE, initialState != FALSE); },
        &found);
    if (!core)
    {
        return nullptr;
    }
    // A core this process already had was not built by TakeName in this call, so the error has to
    // be set here.
    if (found)
    {
        SetLastError(ERROR_ALREADY_EXISTS);
    }
    return HandleFor(std::move(core));
}

HANDLE OpenEventA(DWORD access, BOOL inheritHandle, LPCSTR name)
{
    if (!name || !*name)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool found = false;
    std::shared_ptr<void> core = PLAT_FindOrMakeNamed(
        kKind, name, [&] { return TakeName(name, SharedName::Mode::OpenExisting, false, false); }, &found);
    if (!core)
    {
        return nullptr;
    }
    // Replaces the ERROR_ALREADY_EXISTS that TakeName leaves for an existing name, because opening
    // one is a plain success.
    SetLastError(ERROR_SUCCESS);
    return HandleFor(std::move(core));
}

BOOL SetEvent(HANDLE event)
{
    EventHandle* handle = PLAT_HandleAs<EventHandle>(event);
    if (!handle)
    {
        return FALSE;
    }
    std::lock_guard guard(PLAT_WaitState().lock);
    handle->core->Set(true);
    PLAT_NotifyStateChanged(handle->core->waits);
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    EventHandle* handle = PLAT_HandleAs<EventHandle>(event);
    if (!handle)
    {
        return FALSE;
    }
    std::lock_guard guard(PLAT_WaitState().lock);
    handle->core->Set(false);
    return TRUE;
}
