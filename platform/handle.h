// The common base of every object reached through a HANDLE. Each module derives its own kinds.
#pragma once

#include "platform/wintypes.h"

#include <cstddef>
#include <cstdint>

struct KernelObject
{
    // Every object is listed while it lives, so a closed or made-up handle is refused instead of used
    // (until a new object happens to take the closed one's memory).
    KernelObject();
    virtual ~KernelObject();
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
};

// What GetCurrentThread() returns: it names the calling thread and is never listed or closed.
inline HANDLE const PLAT_CURRENT_THREAD_HANDLE = reinterpret_cast<HANDLE>(~std::uintptr_t{1});

// Closes any handle; false (ERROR_INVALID_HANDLE) for NULL, INVALID_HANDLE_VALUE and handles already closed.
BOOL CloseHandle(HANDLE handle);

bool PLAT_IsLiveHandle(HANDLE handle);
// How many objects live now (for tests that check everything opened was closed).
std::size_t PLAT_LiveHandleCount();

// A handle of the kind T, or NULL (with ERROR_INVALID_HANDLE set) when it is not one.
template <class T> T* PLAT_HandleAs(HANDLE handle)
{
    T* object = PLAT_IsLiveHandle(handle) ? dynamic_cast<T*>(handle) : nullptr;
    if (!object)
    {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return object;
}
