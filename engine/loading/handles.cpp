/*
 * Keeps a fixed table of counted handles that tie an item's key to its loaded address. Lookups
 * share a matching entry in use or take a free one; LOA_ResolveHandles fills the address of a
 * keyed handle, and LOA_ClearHandleAddress empties it until a later resolve. Entries do not move,
 * so a handle pointer stays good until its last release. Scans stop at s_highest, above which no
 * entry is in use.
 */
#include "engine/loading/handles.h"

#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/sortedpairs.h"
#include "platform/addr32.h"
#include "platform/dialog.h"

namespace
{
LOA_Handle s_handles[LOA_kMaxHandles] = {};
int s_inUse = 0;
int s_highest = -1;

template <class Match> LOA_Handle* Find(Match match)
{
    for (int i = 0; i <= s_highest; ++i)
    {
        // A free entry has address NULL and key 0xFFFFFFFF, which a search could match, so the
        // count is tested first.
        if (s_handles[i].count > 0 && match(s_handles[i]))
        {
            return &s_handles[i];
        }
    }
    return nullptr;
}

// Takes the highest free entry up to s_highest, else the one just above: with s_highest 4 and
// entries 1 and 3 free, it takes 3.
LOA_Handle* Take(void* address, std::uint32_t key)
{
    int index = s_highest + 1;
    for (int i = s_highest; i >= 0; --i)
    {
        if (s_handles[i].count == 0)
        {
            index = i;
            break;
        }
    }
    if (index == LOA_kMaxHandles)
    {
        OutputDebugStringA("Too Many Handles, Cannot Allocate");
        return nullptr;
    }
    s_handles[index] = {1, address, key};
    ++s_inUse;
    if (index > s_highest)
    {
        s_highest = index;
    }
    return &s_handles[index];
}
} // namespace

LOA_Handle* LOA_GetHandleFromKey(std::uint32_t key)
{
    if (LOA_Handle* handle = Find([key](const LOA_Handle& h) { return h.key == key; }))
    {
        ++handle->count;
        return handle;
    }
    return Take(nullptr, key);
}

LOA_Handle* LOA_GetHandleFromAddress(void* address)
{
    if (LOA_Handle* handle = Find([address](const LOA_Handle& h) { return h.address == address; }))
    {
        ++handle->count;
        return handle;
    }
    return Take(address, LOA_kNone);
}

void LOA_ReleaseHandle(LOA_Handle* handle)
{
    if (!handle || handle->count <= 0 || --handle->count > 0)
    {
        return;
    }
    --s_inUse;
    if (handle == &s_handles[s_highest])
    {
        --s_highest;
    }
    handle->address = nullptr;
    // LOA_ResolveHandles does not test the count; the missing key is what makes it pass over a
    // free entry.
    handle->key = LOA_kNone;
}

void LOA_GetHandleAddress(const LOA_Handle* handle, void** address)
{
    *address = handle ? handle->address : nullptr;
}

std::uint32_t LOA_GetHandleKey(const LOA_Handle* handle)
{
    return handle ? handle->key : LOA_kNone;
}

void LOA_ClearHandleAddress(const void* address)
{
    for (int i = 0; i <= s_highest; ++i)
    {
        if (s_handles[i].address == address)
        {
            s_handles[i].address = nullptr;
        }
    }
}

void LOA_ResolveHandles()
{
    for (int i = 0; i <= s_highest; ++i)
    {
        LOA_Handle& handle = s_handles[i];
        if (handle.key == LOA_kNone || handle.address)
        {
            continue;
        }
        const std::uint32_t position = BIG_GetFilePos(handle.key);
        const std::uint32_t loaded = position == LOA_kNone ? LOA_kNone : LOA_GetLoadedAddress(position);
        // Without a loaded address the handle stays NULL, and the next call tries again.
        if (loaded != LOA_kNone && loaded != 0)
        {
            handle.address = ADDR32_ToPtr(loaded);
        }
    }
}

int LOA_HandlesInUse()
{
    return s_inUse;
}

int LOA_HighestHandleIndex()
{
    return s_highest;
}
