/*
 * Hands runs of whole 4-KB pages to allocators, cutting them from committed regions, and records
 * each page's state and owner in one table. AllocatePages takes a run from a region with room or
 * commits a new one through NewMetapage; ReleasePages checks the run against the table and returns
 * it to its region. A region left empty can become a spare: it stays in m_metapages, so later
 * requests can reuse it until DropSpares gives it back. These calls change regions, spares and
 * table under m_lock, while FindOwner and Entry read the table without it.
 */
#include "Extern/Base/common/src/base/memory/pagemanager.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Base/common/src/base/memory/allocator.h"
#include "Extern/Base/common/src/base/memory/pagemanagernative.h"
#include "Extern/Base/common/src/base/memory/poison.h"

#include "platform/clock.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace
{
std::uint64_t RoundUp(std::uint64_t value, std::uint64_t unit)
{
    // The unit need not be a power of two, but not 0. For 4097 and 4096: (4097 + 4095) / 4096 *
    // 4096 = 8192.
    return (value + unit - 1) / unit * unit;
}
} // namespace

PageManager* PageManager::Make()
{
    return SingletonHolder<PageManager>::Get(
        "PageManager",
        []
        {
            PageManagerNative* native = PageManagerNative::GetInstance();
            void* memory = MEM_GetCrtAllocator()->MallocOrThrow(sizeof(PageManager));
            try
            {
                // The initial size of 0 means that no region is exempt from becoming a spare (see
                // ReleasePages).
                return new (memory) PageManager(*native, 0, 0xFFFFFFFFu, kRegionGranule, kEngineSpareBytes,
                                                kEngineSpareMilliseconds);
            }
            catch (...)
            {
                // When the constructor throws, no destructor runs and placement new frees nothing,
                // so the storage goes back here.
                MEM_CrtFree(memory);
                throw;
            }
        },
        [](PageManager* manager)
        {
            manager->~PageManager();
            MEM_CrtFree(manager);
        });
}

PageManager::PageManager(PageManagerNative& native, std::uint32_t initialSize, std::uint32_t maximumSize,
                         std::uint32_t growthSize, std::uint64_t spareBytes, std::uint32_t spareMilliseconds)
    : m_native(native), m_initialSize(initialSize), m_maximumSize(maximumSize), m_growthSize(growthSize),
      m_spareLimit(spareBytes), m_spareMilliseconds(spareMilliseconds)
{
    MEM_GetMemoryCategory();
    MEM_GetCrtAllocator();
    m_native.GetAddressSpace(&m_base, &m_end);
    m_pageCount = (m_end - m_base) / kPageSize;
    // One commit holds the owner table and, from a multiple of 64 bytes on, the region records. A
    // span of 4 GB would take 2^20 entries of 16 bytes, 16 MB, before the records. The extra
    // record covers a partial granule at the end.
    const std::size_t tableBytes = RoundUp(m_pageCount * sizeof(PageOwnerEntry), 64);
    const std::size_t recordCount = (m_end - m_base) / kRegionGranule + 1;
    const std::size_t totalBytes = RoundUp(tableBytes + recordCount * sizeof(Metapage), kPageSize);
    m_tableRegion = m_native.Commit(totalBytes);
    if (!m_tableRegion)
    {
        throw cvn::MemoryException("There is not enough memory!");
    }
    // Freshly committed memory reads as zero: every entry starts in state 0 with no owner.
    MEM_Unpoison(m_tableRegion, totalBytes);
    m_table = static_cast<PageOwnerEntry*>(m_tableRegion);
    m_records = reinterpret_cast<Metapage*>(static_cast<char*>(m_tableRegion) + tableBytes);
    const auto tableStart = reinterpret_cast<std::uintptr_t>(m_tableRegion);
    if (tableStart >= m_base && tableStart + totalBytes <= m_end)
    {
        // The table may lie inside the space it describes. Its own pages then carry a state that
        // IsRunOf refuses.
        Mark(tableStart, totalBytes / kPageSize, nullptr, MEM_kPageTable);
    }
    m_metapages.Init();
    m_spares.Init();
    InitializeCriticalSection(&m_lock);
}

PageManager::~PageManager()
{
    // Spares are still in m_metapages, so the loop reaches them too; it ends because
    // ReleaseMetapage removes each region. The table must go after it: ReleaseMetapage writes
    // entries there, and the records lie in the same memory.
    while (Metapage* metapage = m_metapages.Oldest())
    {
        ReleaseMetapage(metapage);
    }
    m_native.Release(m_tableRegion);
    DeleteCriticalSection(&m_lock);
}

// Does no bounds check: the address must lie in [m_base, m_end).
PageOwnerEntry& PageManager::EntryOfPage(std::uintptr_t address) const
{
    return m_table[(address - m_base) / kPageSize];
}

void PageManager::Mark(std::uintptr_t address, std::size_t count, Allocator* owner, std::uint32_t state)
{
    const auto first = static_cast<std::uint32_t>((address - m_base) / kPageSize);
    // Each page of a run in use names the run's first page: state 3 and first page 0x12 give
    // 0x03000012. Other states leave the page number 0.
    const std::uint32_t word = state == MEM_kPageInUse ? (state << 24) | first : state << 24;
    const auto runPages = static_cast<std::uint32_t>(state == MEM_kPageInUse ? count : 0);
    PageOwnerEntry* entry = &EntryOfPage(address);
    for (std::size_t i = 0; i < count; ++i, ++entry)
    {
        entry->firstPageAndState = word;
        entry->runPages = runPages;
        // Stored last, with release order: a thread that gets this owner from FindOwner's
        // acquiring load also sees the first page and length written above.
        std::atomic_ref<Allocator*>(entry->owner).store(owner, std::memory_order_release);
    }
}

bool PageManager::IsRunOf(Allocator* owner, std::uintptr_t address, std::size_t count) const
{
    // The pages left up to m_end are compared with count, since count * kPageSize could overflow.
    // The address is bounded first, so the subtraction cannot wrap.
    if (count == 0 || address % kPageSize || address < m_base || address >= m_end ||
        count > (m_end - address) / kPageSize)
    {
        return false;
    }
    const auto first = static_cast<std::uint32_t>((address - m_base) / kPageSize);
    const PageOwnerEntry* entry = &EntryOfPage(address);
    for (std::size_t i = 0; i < count; ++i, ++entry)
    {
        // A start in the middle of a run fails here: in a run that begins at page 10, the entry of
        // page 11 names 10, not 11. A count that reaches past the run fails at the first page
        // beyond it.
        if (entry->owner != owner || entry->State() != MEM_kPageInUse || entry->FirstPage() != first)
        {
            return false;
        }
    }
    return true;
}

void* PageManager::AllocatePages(Allocator* owner, std::size_t count)
{
    if (count == 0 || count > m_pageCount)
    {
        return nullptr;
    }
    const auto pages = static_cast<std::uint32_t>(count);
    EnterCriticalSection(&m_lock);
    Metapage* metapage = m_metapages.OldestWithRun(pages);
    if (!metapage)
    {
        metapage = NewMetapage(count);
    }
    void* run = nullptr;
    if (metapage)
    {
        // The region must leave the spares before its pages are handed out; otherwise the
        // DropSpares below could release it with the new run inside.
        if (metapage->spare)
        {
            metapage->spare = false;
            m_spareBytes -= metapage->size;
            m_spares.Erase(&metapage->bySpareTime);
        }
        std::uint32_t length = pages;
        run = metapage->freePages.Take(&length);
        metapage->usedPages += pages;
        m_metapages.Took(metapage);
        Mark(reinterpret_cast<std::uintptr_t>(run), count, owner, MEM_kPageInUse);
    }
    DropSpares();
    LeaveCriticalSection(&m_lock);
    return run;
}

Metapage* PageManager::NewMetapage(std::size_t count)
{
    const std::uint64_t needed = std::uint64_t{count} * kPageSize;
    // With 64-KB growth, a request for 20 pages needs 81920 bytes; the larger of the two is 81920,
    // which rounds up to 131072, a region of 32 pages. Once the maximum is reserved the size
    // becomes 0 and the request fails.
    std::uint64_t size = m_reservedBytes == 0 ? m_initialSize : m_growthSize;
    size = std::max(size, needed);
    size = std::min(m_maximumSize > m_reservedBytes ? m_maximumSize - m_reservedBytes : 0, size);
    size = RoundUp(size, kRegionGranule);
    if (size < needed)
    {
        return nullptr;
    }
    void* region = m_native.Commit(size);
    if (!region)
    {
        return nullptr;
    }
    const auto base = reinterpret_cast<std::uintptr_t>(region);
    // The owner table and the records cover the address space only, in whole granules.
    if (base % kRegionGranule || base < m_base || base >= m_end || size > m_end - base)
    {
        m_native.Release(region);
        return nullptr;
    }
    MEM_Unpoison(region, size);
    // Regions start at different multiples of 64 KB, so no two share a record.
    Metapage* metapage = &m_records[(base - m_base) / kRegionGranule];
    metapage->base = base;
    metapage->firstPage = base;
    metapage->end = base + size;
    metapage->size = size;
    metapage->pageCount = static_cast<std::uint32_t>(size / kPageSize);
    metapage->usedPages = 0;
    metapage->sequence = m_nextSequence++;
    metapage->spare = false;
    metapage->freePages.Init(kPageSize);
    metapage->freePages.Insert(region, metapage->pageCount);
    m_metapages.Add(metapage);
    Mark(base, metapage->pageCount, nullptr, MEM_kPageFree);
    m_reservedBytes += size;
    return metapage;
}

void PageManager::ReleasePages(Allocator* owner, void* address, std::size_t count)
{
    const auto start = reinterpret_cast<std::uintptr_t>(address);
    EnterCriticalSection(&m_lock);
    // Checked before anything changes, and under the lock, so that the entries cannot change
    // between the check and the Mark below.
    if (!IsRunOf(owner, start, count))
    {
        MEM_ReportUnknownRun(start, count);
    }
    Metapage* metapage = m_metapages.TakeBack(start, count);
    Mark(start, count, nullptr, MEM_kPageFree);
    metapage->freePages.Insert(address, static_cast<std::uint32_t>(count));
    metapage->usedPages -= static_cast<std::uint32_t>(count);
    m_metapages.Returned(metapage);
    // With an initial size other than 0, the oldest region stays even when empty and does not
    // count as a spare.
    if (metapage->usedPages == 0 && !(m_initialSize != 0 && metapage == m_metapages.Oldest()))
    {
        // With a spare limit or time of 0, the DropSpares that follows releases the region in this
        // same call.
        KeepSpare(metapage);
    }
    DropSpares();
    LeaveCriticalSection(&m_lock);
}

void PageManager::ReleaseAgedSpares()
{
    EnterCriticalSection(&m_lock);
    DropSpares();
    LeaveCriticalSection(&m_lock);
}

void PageManager::KeepSpare(Metapage* metapage)
{
    metapage->spare = true;
    m_spareBytes += metapage->size;
    m_spares.Insert(&metapage->bySpareTime, GetTickCount());
}

void PageManager::DropSpares()
{
    if (!m_spares.First())
    {
        return;
    }
    const DWORD now = GetTickCount();
    // The oldest go first; tick counts are compared by difference, so the wrap after 49 days is harmless.
    while (AvlNode* oldest = m_spares.First())
    {
        auto* spare =
            reinterpret_cast<Metapage*>(reinterpret_cast<char*>(oldest) - offsetof(Metapage, bySpareTime));
        // A spare stays only if both limits hold. With a limit of 128 MB and spares of 100 and 40
        // MB, the older goes whatever its age; if that is the 100 MB one, the 40 MB left fit, and
        // only age decides.
        if (m_spareBytes <= m_spareLimit && now - oldest->item < m_spareMilliseconds)
        {
            break;
        }
        m_spares.Erase(oldest);
        m_spareBytes -= spare->size;
        spare->spare = false;
        ReleaseMetapage(spare);
    }
}

// Expects the lock, except in the destructor, and a region already out of m_spares unless the
// whole manager is going away. The entries are cleared before the memory goes back, because the
// system may then give the same addresses to other code.
void PageManager::ReleaseMetapage(Metapage* metapage)
{
    Mark(metapage->firstPage, metapage->pageCount, nullptr, MEM_kPageUnreserved);
    m_reservedBytes -= metapage->size;
    m_metapages.Remove(metapage);
    // Poison marks belong to addresses, so any left here would hit the next user of this memory.
    MEM_Unpoison(reinterpret_cast<void*>(metapage->base), metapage->size);
    m_native.Release(reinterpret_cast<void*>(metapage->base));
}
