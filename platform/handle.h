// The common base of every object reached through a HANDLE. Each module derives its own kinds.
#pragma once

#include "platform/wintypes.h"

struct KernelObject
{
    virtual ~KernelObject() = default;

    // Waitable objects (events, semaphores, mutexes, threads) override these; others cannot be waited on.
    virtual bool IsWaitable() const { return false; }
    // Takes the object when it is signalled (auto-reset, semaphore count, mutex ownership); false otherwise.
    virtual bool TryAcquire() { return false; }
};

// Closes any handle; false (ERROR_INVALID_HANDLE) for NULL and INVALID_HANDLE_VALUE.
BOOL CloseHandle(HANDLE handle);

// A handle of the kind T, or NULL (with ERROR_INVALID_HANDLE set) when it is not one.
template <class T> T* PLAT_HandleAs(HANDLE handle)
{
    T* object = (handle && handle != INVALID_HANDLE_VALUE) ? dynamic_cast<T*>(handle) : nullptr;
    if (!object)
    {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return object;
}
