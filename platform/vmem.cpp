/*
 * Hands out memory from one address range that is reserved once, inaccessible, and then managed in
 * granules with a table of its own. The first call to TheArena maps the range and sizes the
 * tables; VirtualAlloc then marks granules as used and VirtualFree clears them, while Protect
 * switches pages between inaccessible and read-write. Reserving and committing are separate steps:
 * the tables record only regions, and whether a page is committed is known to the kernel alone.
 * The arena's lock is held for the whole of each allocation, release or limit change.
 */
#include "platform/vmem.h"

#include "platform/fatal.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr std::uintptr_t kLowest = 0x10000000;
constexpr std::uintptr_t kHighest = 0x7FFF0000;
constexpr SIZE_T kWantedSize = SIZE_T{3} << 29; // 1.5 GiB
// The size is halved after each failed round, so 1.5 GiB, 768 MiB and 384 MiB are tried; 192 MiB
// is below this bound and ends the search.
constexpr SIZE_T kSmallestSize = SIZE_T{256} << 20;

// A region of three granules at index 5 has regionLength[5] = 3, zeros at 6 and 7, and used set
// for all three. Both tables must change together under the lock; base and size are fixed once
// TheArena has returned, so they are read without it.
struct Arena
{
    std::mutex lock;
    std::uintptr_t base = 0;
    SIZE_T size = 0;
    SIZE_T limit = 0;
    SIZE_T reserved = 0;
    // Per granule: the length in granules of the region that starts there, 0 elsewhere.
    std::vector<std::uint32_t> regionLength;
    std::vector<bool> used;
};

// Takes address space only: PROT_NONE and MAP_NORESERVE commit no memory. The address the kernel
// returned is checked, not the hint, because with MAP_32BIT the kernel chooses the place; a
// mapping outside the window is given back.
void* TryReserve(std::uintptr_t hint, SIZE_T size, int extraFlags)
{
    void* p = mmap(reinterpret_cast<void*>(hint), size, PROT_NONE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | extraFlags, -1, 0);
    if (p == MAP_FAILED)
    {
        return nullptr;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    if (start < kLowest || start + size > kHighest)
    {
        munmap(p, size);
        return nullptr;
    }
    return p;
}

Arena& TheArena()
{
    // Never destroyed, so regions stay usable by code that runs while the process exits.
    static Arena* arena = []
    {
        auto* a = new Arena;
        // At its fixed place when that is free, so that engine addresses are the same in every run.
        void* p = TryReserve(PLAT_kArenaBase, PLAT_kArenaSize, MAP_FIXED_NOREPLACE);
        if (p)
        {
            a->size = PLAT_kArenaSize;
        }
        // Else the largest size first, at low hints; MAP_32BIT as the fallback the kernel places itself.
        for (SIZE_T size = kWantedSize; !p && size >= kSmallestSize; size /= 2)
        {
            // Steps of 256 MiB: 1.5 GiB fits only at 0x10000000, since from 0x20000000 it would
            // end at 0x80000000, past kHighest; 768 MiB has four places, 0x10000000 to 0x40000000.
            for (std::uintptr_t hint = kLowest; !p && hint + size <= kHighest; hint += SIZE_T{256} << 20)
            {
                p = TryReserve(hint, size, MAP_FIXED_NOREPLACE);
            }
            if (!p)
            {
                p = TryReserve(0, size, MAP_32BIT);
            }
            if (p)
            {
                a->size = size;
            }
        }
        if (!p)
        {
            PLAT_Fatal("cannot reserve the engine memory arena below 4 GB (%s)", std::strerror(errno));
        }
        a->base = reinterpret_cast<std::uintptr_t>(p);
        const SIZE_T granules = a->size / PLAT_ALLOCATION_GRANULARITY;
        a->regionLength.assign(granules, 0);
        a->used.assign(granules, false);
        return a;
    }();
    return *arena;
}

// Index of the region's first granule, or -1 when the address does not start a region.
long RegionAt(Arena& a, std::uintptr_t address)
{
    if (address < a.base || address >= a.base + a.size || (address - a.base) % PLAT_ALLOCATION_GRANULARITY)
    {
        return -1;
    }
    const long g = static_cast<long>((address - a.base) / PLAT_ALLOCATION_GRANULARITY);
    return a.regionLength[g] ? g : -1;
}

// True when [address, address + size) lies inside one reserved region.
bool InsideRegion(Arena& a, std::uintptr_t address, SIZE_T size)
{
    if (address < a.base || size == 0 || address + size > a.base + a.size || address + size < address)
    {
        return false;
    }
    long g = static_cast<long>((address - a.base) / PLAT_ALLOCATION_GRANULARITY);
    if (!a.used[g])
    {
        return false;
    }
    // Only a region's first granule holds its length, so step back to it: from granule 7 of a
    // region of three at 5, the walk goes 7, 6, 5, and the region ends where granule 8 starts.
    while (g > 0 && !a.regionLength[g])
    {
        --g;
    }
    const std::uintptr_t end = a.base + (g + a.regionLength[g]) * PLAT_ALLOCATION_GRANULARITY;
    return address + size <= end;
}

// Making pages inaccessible also drops their contents, and private anonymous pages read as zero
// when they are next used. Making them read-write leaves contents alone, so committing a page
// twice loses nothing.
bool Protect(std::uintptr_t start, SIZE_T size, bool readWrite)
{
    void* p = reinterpret_cast<void*>(start);
    if (!readWrite)
    {
        madvise(p, size, MADV_DONTNEED);
    }
    return mprotect(p, size, readWrite ? PROT_READ | PROT_WRITE : PROT_NONE) == 0;
}

// The mask works only while the page size is a power of two.
std::uintptr_t PageFloor(std::uintptr_t a)
{
    return a & ~(std::uintptr_t{PLAT_PAGE_SIZE} - 1);
}

std::uintptr_t PageCeil(std::uintptr_t a)
{
    return PageFloor(a + PLAT_PAGE_SIZE - 1);
}
} // namespace

LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect)
{
    Arena& a = TheArena();
    std::lock_guard guard(a.lock);
    if (size == 0 || protect != PAGE_READWRITE || size > a.size)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (address)
    {
        // Rounded outwards to whole pages: 0x1000 bytes from an address ending in 0x1800 commit
        // two pages, 0x1000 to 0x3000. The rounded start is what the caller gets back.
        const auto start = PageFloor(reinterpret_cast<std::uintptr_t>(address));
        const auto end = PageCeil(reinterpret_cast<std::uintptr_t>(address) + size);
        if (!(allocationType & MEM_COMMIT) || !InsideRegion(a, start, end - start))
        {
            SetLastError(ERROR_INVALID_ADDRESS);
            return nullptr;
        }
        if (!Protect(start, end - start, true))
        {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        return reinterpret_cast<LPVOID>(start);
    }
    if (!(allocationType & MEM_RESERVE))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The size check above keeps this rounding from overflowing. One byte takes a whole granule,
    // and the limit counts it as 65536 bytes.
    const SIZE_T count = (size + PLAT_ALLOCATION_GRANULARITY - 1) / PLAT_ALLOCATION_GRANULARITY;
    const SIZE_T bytes = count * PLAT_ALLOCATION_GRANULARITY;
    if (a.limit && a.reserved + bytes > a.limit)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // First fit over the granules.
    const SIZE_T total = a.used.size();
    SIZE_T run = 0;
    for (SIZE_T g = 0; g < total; ++g)
    {
        // run counts the free granules that end at g. For count 3 with 4, 5 and 6 free it reaches
        // 3 at g = 6, and first is 6 + 1 - 3 = 4.
        run = a.used[g] ? 0 : run + 1;
        if (run == count)
        {
            const SIZE_T first = g + 1 - count;
            const std::uintptr_t start = a.base + first * PLAT_ALLOCATION_GRANULARITY;
            // Committed before the tables change, so a failure here leaves no region to undo. All
            // granules are committed, not just the bytes asked for; without MEM_COMMIT they stay
            // inaccessible.
            if ((allocationType & MEM_COMMIT) && !Protect(start, bytes, true))
            {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return nullptr;
            }
            for (SIZE_T i = first; i <= g; ++i)
            {
                a.used[i] = true;
            }
            a.regionLength[first] = static_cast<std::uint32_t>(count);
            a.reserved += bytes;
            return reinterpret_cast<LPVOID>(start);
        }
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType)
{
    Arena& a = TheArena();
    std::lock_guard guard(a.lock);
    const auto start = reinterpret_cast<std::uintptr_t>(address);
    if (freeType == MEM_RELEASE)
    {
        const long g = RegionAt(a, start);
        if (size != 0 || g < 0)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // Read before the entry is cleared below, as the length is stored nowhere else.
        const SIZE_T count = a.regionLength[g];
        Protect(start, count * PLAT_ALLOCATION_GRANULARITY, false);
        for (SIZE_T i = 0; i < count; ++i)
        {
            a.used[g + i] = false;
        }
        a.regionLength[g] = 0;
        a.reserved -= count * PLAT_ALLOCATION_GRANULARITY;
        return TRUE;
    }
    if (freeType == MEM_DECOMMIT)
    {
        const auto first = PageFloor(start);
        const auto end = PageCeil(start + size);
        // Size 0 needs its own test: an address in the middle of a page would still round out to
        // that whole page and lose its contents. The region itself stays reserved, and its pages
        // can be committed again.
        if (size == 0 || !InsideRegion(a, first, end - first))
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        Protect(first, end - first, false);
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

void GetSystemInfo(SYSTEM_INFO* info)
{
    Arena& a = TheArena();
    info->dwPageSize = PLAT_PAGE_SIZE;
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(a.base);
    // The last usable byte, whereas PLAT_ArenaEnd gives the address one past it.
    info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(a.base + a.size - 1);
    // sysconf returns -1 on failure, which is reported as one processor.
    const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    info->dwNumberOfProcessors = cpus > 0 ? static_cast<DWORD>(cpus) : 1;
    info->dwAllocationGranularity = PLAT_ALLOCATION_GRANULARITY;
}

std::uintptr_t PLAT_ArenaBase()
{
    return TheArena().base;
}

std::uintptr_t PLAT_ArenaEnd()
{
    Arena& a = TheArena();
    return a.base + a.size;
}

void PLAT_SetArenaLimit(SIZE_T bytes)
{
    Arena& a = TheArena();
    std::lock_guard guard(a.lock);
    // A limit below what is already reserved frees nothing; it only makes new regions fail until
    // enough are released. Commits inside existing regions are not affected.
    a.limit = bytes;
}
