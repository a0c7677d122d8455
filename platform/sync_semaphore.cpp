/*
 * Implements counting semaphores: a wait takes one unit from the count, and ReleaseSemaphore adds
 * units back up to a maximum fixed at creation. Handles to the same semaphore share one core and
 * so one count. Creation and release both keep the count between zero and the maximum.
 */
#include "platform/named_object.h"
#include "platform/sync.h"
#include "platform/waitable.h"

namespace
{
constexpr const char* kKind = "semaphore";

// Named semaphores are the process's own: the name only lets a second create reach the same one.
struct SemaphoreCore
{
    LONG count = 0;
    LONG maximum = 0;
};

struct SemaphoreHandle final : Waitable
{
    std::shared_ptr<SemaphoreCore> core;

    bool IsSignalled() const override { return core->count > 0; }
    DWORD Acquire() override
    {
        // Makes no check of its own: unless IsSignalled was true, the count would fall below zero.
        --core->count;
        return WAIT_OBJECT_0;
    }
};
} // namespace

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name)
{
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto make = [&]() -> std::shared_ptr<void> {
        return std::make_shared<SemaphoreCore>(SemaphoreCore{initialCount, maximumCount});
    };
    bool found = false;
    // When the name is found, the existing count and maximum stay and the values passed here are
    // dropped.
    std::shared_ptr<void> core = (name && *name) ? PLAT_FindOrMakeNamed(kKind, name, make, &found) : make();
    SetLastError(found ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    auto* handle = new SemaphoreHandle;
    handle->core = std::static_pointer_cast<SemaphoreCore>(std::move(core));
    return handle;
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount)
{
    SemaphoreHandle* handle = PLAT_HandleAs<SemaphoreHandle>(semaphore);
    if (!handle)
    {
        return FALSE;
    }
    std::lock_guard guard(PLAT_WaitState().lock);
    SemaphoreCore& core = *handle->core;
    if (releaseCount <= 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Subtracting keeps a huge releaseCount from overflowing a sum. With maximum 5 and count 3 the
    // room is 2, so releasing 3 fails.
    if (releaseCount > core.maximum - core.count)
    {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    if (previousCount)
    {
        *previousCount = core.count;
    }
    core.count += releaseCount;
    PLAT_NotifyStateChanged();
    return TRUE;
}
