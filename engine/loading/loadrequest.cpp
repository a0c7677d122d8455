#include "engine/loading/loadrequest.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/bigread.h"
#include "engine/loading/handles.h"
#include "engine/loading/loaderhooks.h"
#include "engine/loading/loaderlock.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/sortedpairs.h"
#include "engine/loading/speedmode.h"
#include "platform/addr32.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace
{
struct LoadRequest
{
    std::uint32_t key;
    void** address;
    LOA_LoaderCallback callback;
    std::uint8_t flags;
};

constexpr std::uint32_t kFirstCapacity = 5000;

// A ring of requests; head = tail means empty. It doubles when full: a big world can hold more
// unresolved references than any fixed size.
LoadRequest* s_ring = nullptr;
std::uint32_t s_capacity = 0;
std::uint32_t s_head = 0;
std::uint32_t s_tail = 0;
// Every request ever queued, withdrawn ones taken back: marks are counts, so they survive a growth.
std::uint64_t s_queued = 0;

void GrowRing()
{
    const std::uint32_t capacity = s_capacity == 0 ? kFirstCapacity : s_capacity * 2;
    auto* ring = static_cast<LoadRequest*>(
        MEM_GetDefaultAllocator()->MallocOrThrow(std::size_t{capacity} * sizeof(LoadRequest)));
    std::uint32_t count = 0;
    for (std::uint32_t i = s_head; i != s_tail; i = (i + 1) % s_capacity)
    {
        ring[count++] = s_ring[i];
    }
    MEM_Free(s_ring);
    s_ring = ring;
    s_capacity = capacity;
    s_head = 0;
    s_tail = count;
}

void Serve(const LoadRequest& request)
{
    const std::uint32_t position = BIG_GetFilePos(request.key);
    if (position == LOA_kNone)
    {
        if ((request.flags & LOA_kReportMissingKey) && LOA_GetEngineHooks().diagnostic)
        {
            char text[64];
            std::snprintf(text, sizeof text, "Key does not exists (%x)", request.key);
            LOA_GetEngineHooks().diagnostic(text);
        }
        return;
    }
    void* address = nullptr;
    const std::uint32_t loaded = LOA_GetLoadedAddress(position);
    if (loaded != LOA_kNone)
    {
        // A position loaded as another kind of item is not this item: the request gets nothing.
        const std::uint32_t ofKind = LOA_GetLoadedAddressOfKind(position, request.callback);
        address = ofKind == LOA_kNone ? nullptr : ADDR32_ToPtr(ofKind);
    }
    else if (!(request.flags & LOA_kOnlyIfLoaded))
    {
        // In speed mode the callback's read takes the next streamed file of this key.
        const std::uint32_t outer = LOA_SetStreamedKey(request.key);
        address = request.callback(position);
        LOA_SetStreamedKey(outer);
        if (!(request.flags & LOA_kDoNotRecord) && position != 0 && address)
        {
            LOA_AddLoadedAddress(position, address, request.callback);
        }
    }
    if (request.address)
    {
        *request.address = address;
    }
}
} // namespace

void LOA_AddLoadRequest(std::uint32_t key, void** address, LOA_LoaderCallback callback, std::uint8_t flags)
{
    if (key == 0 || key == LOA_kNone)
    {
        if (address)
        {
            *address = nullptr;
        }
        return;
    }
    // The streaming loader serves the whole ring when it resolves: a request queued while it has work left
    // would be served on its thread, inside the bin it streams, where the request's data is not.
    LOA_RunLoaderToIdle();
    LOA_LockGuard lock;
    if (s_capacity == 0 || (s_tail + 1) % s_capacity == s_head)
    {
        GrowRing();
    }
    s_ring[s_tail] = {key, address, callback, flags};
    s_tail = (s_tail + 1) % s_capacity;
    ++s_queued;
}

std::uint64_t LOA_MarkRequests()
{
    LOA_LockGuard lock;
    return s_queued;
}

void LOA_WithdrawRequestsSince(std::uint64_t mark)
{
    LOA_LockGuard lock;
    if (mark >= s_queued || s_capacity == 0)
    {
        return;
    }
    const std::uint32_t waiting = (s_tail + s_capacity - s_head) % s_capacity;
    const std::uint64_t count = std::min<std::uint64_t>(s_queued - mark, waiting);
    s_tail = static_cast<std::uint32_t>((s_tail + s_capacity - count) % s_capacity);
    s_queued -= count;
}

void LOA_Resolve()
{
    LOA_RunLoaderToIdle();
    // Serving the ring under a parked load would serve the loader's own requests out of turn.
    assert((!LOA_LoadParked() || LOA_HoldsLock()) && "resolve started while a load is parked");
    LOA_LockGuard lock;
    while (s_head != s_tail)
    {
        // A copy: the callback may grow the ring and move it.
        const LoadRequest request = s_ring[s_head];
        Serve(request);
        s_head = (s_head + 1) % s_capacity;
        LOA_Yield("LOA_Resolve", request.key);
    }
    LOA_ResolveHandles();
    LOA_FreeReadBuffers();
}

std::uint32_t LOA_GetResolvingKey()
{
    LOA_LockGuard lock;
    return s_head != s_tail ? s_ring[s_head].key : LOA_kNone;
}

void LOA_EmptyRequestRing()
{
    LOA_LockGuard lock;
    MEM_Free(s_ring);
    s_ring = nullptr;
    s_capacity = 0;
    s_head = 0;
    s_tail = 0;
}

void LOA_ResetMaps()
{
    LOA_LockGuard lock;
    LOA_ResetAddressMaps();
    LOA_EmptyRequestRing();
}

void LOA_FreeMaps()
{
    LOA_LockGuard lock;
    LOA_FreeAddressMaps();
    LOA_EmptyRequestRing();
}
