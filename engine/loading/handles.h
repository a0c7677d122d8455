// The loader's reference-counted handle table: display and hierarchy code hold items by key (or by
// address) across loads and removals. At most 384 handles; the table lives as long as the process and
// is used from the main thread (LOA_ResolveHandles also runs at the end of every LOA_Resolve).
#pragma once

#include <cstdint>

struct LOA_Handle
{
    std::int32_t count; // 0: the entry is free
    void* address;
    std::uint32_t key; // 0xFFFFFFFF for a handle made from an address
};

inline constexpr int LOA_kMaxHandles = 384;

// The handle in use for the key with its count raised by one, or a new one {1, NULL, key}; NULL with
// "Too Many Handles, Cannot Allocate" on the debugger output when the table is full.
LOA_Handle* LOA_GetHandleFromKey(std::uint32_t key);
// The same, by address, with key 0xFFFFFFFF.
LOA_Handle* LOA_GetHandleFromAddress(void* address);
// Lowers the count; at 0 the entry becomes free. NULL does nothing.
void LOA_ReleaseHandle(LOA_Handle* handle);
// NULL for a NULL handle.
void LOA_GetHandleAddress(const LOA_Handle* handle, void** address);
// 0xFFFFFFFF for a NULL handle.
std::uint32_t LOA_GetHandleKey(const LOA_Handle* handle);
// Every handle holding the address loses it; its key stays, so a later resolve fills it again.
void LOA_ClearHandleAddress(const void* address);
// Fills the address of every keyed handle that has none from what is loaded at its key's position.
void LOA_ResolveHandles();
// Handles in use and the highest index in use (-1 when empty).
int LOA_HandlesInUse();
int LOA_HighestHandleIndex();
