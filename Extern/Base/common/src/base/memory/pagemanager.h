// Whole 4-KB pages for the allocators, taken from regions committed in the low arena, and the owner
// table that tells for every page of the arena which allocator holds it.
#pragma once

#include "Extern/Base/common/src/base/memory/metapage.h"
#include "Extern/Base/common/src/base/singleton.h"

#include "platform/sync.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class Allocator;
class PageManagerNative;

inline constexpr std::uint32_t MEM_kPageUnreserved = 0;
inline constexpr std::uint32_t MEM_kPageFree = 1;
inline constexpr std::uint32_t MEM_kPageTable = 2;
inline constexpr std::uint32_t MEM_kPageInUse = 3;

// The owner is a full pointer: allocator objects live on the C heap, above 4 GB.
struct PageOwnerEntry
{
    Allocator* owner;
    std::uint32_t firstPageAndState; // bits 0-23: first page of the run; bits 24-31: state
    // In use: the pages of the run, so that an allocator bounds a block by one entry; 0 otherwise.
    std::uint32_t runPages;

    std::uint32_t FirstPage() const { return firstPageAndState & 0xFFFFFF; }
    std::uint32_t State() const { return firstPageAndState >> 24; }
};
static_assert(sizeof(PageOwnerEntry) == 16);

class PageManager
{
public:
    static constexpr std::uint32_t kPageSize = 4096;
    static constexpr std::uint32_t kRegionGranule = 0x10000;
    // The engine's page manager keeps empty regions for reuse, so that memory freed and soon asked for
    // again does not go through the system (whose calls and page faults cost microseconds each): up to
    // 128 MB of them, each going back once it has stayed empty for 2 seconds.
    static constexpr std::uint64_t kEngineSpareBytes = 0x8000000;
    static constexpr std::uint32_t kEngineSpareMilliseconds = 2000;

    // The common case inline: the instance already exists.
    static PageManager* GetInstance()
    {
        PageManager* ready = SingletonHolder<PageManager>::Existing();
        return ready ? ready : Make();
    }

    // A region that becomes empty stays committed for the next requests while the empty regions kept add
    // up to at most spareBytes, and goes back to the system once it has stayed empty for
    // spareMilliseconds (checked on every call that takes or gives pages, and by ReleaseAgedSpares). With
    // 0 for either, an empty region goes back at once. Throws cvn::MemoryException when the owner table
    // cannot be committed.
    PageManager(PageManagerNative& native, std::uint32_t initialSize, std::uint32_t maximumSize,
                std::uint32_t growthSize, std::uint64_t spareBytes = 0, std::uint32_t spareMilliseconds = 0);
    ~PageManager();
    PageManager(const PageManager&) = delete;
    PageManager& operator=(const PageManager&) = delete;

    // count contiguous pages owned by owner, or NULL.
    void* AllocatePages(Allocator* owner, std::size_t count);
    // Gives back a run that AllocatePages handed to owner; anything else is fatal.
    void ReleasePages(Allocator* owner, void* address, std::size_t count);
    // Gives the empty regions that have stayed empty long enough back to the system. The engine calls it
    // every frame, so that they go back while nothing asks for pages (a game idling in a menu).
    void ReleaseAgedSpares();

    // Read without the lock. NULL outside the address space the table covers.
    // An address below the base wraps to a page number past the table: one compare bounds both ends.
    const PageOwnerEntry* Entry(const void* address) const
    {
        const std::uintptr_t page = (reinterpret_cast<std::uintptr_t>(address) - m_base) / kPageSize;
        return page < m_pageCount ? &m_table[page] : nullptr;
    }
    Allocator* FindOwner(const void* address) const
    {
        const std::uintptr_t page = (reinterpret_cast<std::uintptr_t>(address) - m_base) / kPageSize;
        return page < m_pageCount ? std::atomic_ref<Allocator*>(m_table[page].owner).load(std::memory_order_acquire)
                                  : nullptr;
    }
    void* PageAddress(std::uint32_t page) const
    {
        return reinterpret_cast<void*>(m_base + std::uintptr_t{page} * kPageSize);
    }

private:
    // Creates the instance on first use.
    static PageManager* Make();

    PageOwnerEntry& EntryOfPage(std::uintptr_t address) const;
    void Mark(std::uintptr_t address, std::size_t count, Allocator* owner, std::uint32_t state);
    bool IsRunOf(Allocator* owner, std::uintptr_t address, std::size_t count) const;
    Metapage* NewMetapage(std::size_t count);
    void ReleaseMetapage(Metapage* metapage);
    // Keeps an empty metapage as a spare.
    void KeepSpare(Metapage* metapage);
    // Releases the spares that are too old or too many. Under the lock.
    void DropSpares();

    PageManagerNative& m_native;
    std::uint64_t m_initialSize;
    std::uint64_t m_maximumSize;
    std::uint64_t m_growthSize;
    std::uint64_t m_spareLimit;
    std::uint32_t m_spareMilliseconds;
    std::uint64_t m_reservedBytes = 0;
    std::uint64_t m_spareBytes = 0; // empty regions kept
    AvlTree m_spares;               // the empty regions kept, by when they became empty
    PageOwnerEntry* m_table = nullptr;
    std::uintptr_t m_base = 0;
    std::uintptr_t m_end = 0;
    std::size_t m_pageCount = 0;
    // One metapage record per 64-KB granule of the address space, in the table's own low pages: the
    // record of a region sits at the granule where the region starts.
    Metapage* m_records = nullptr;
    void* m_tableRegion = nullptr;
    MetapageManager m_metapages;
    std::uint32_t m_nextSequence = 0;
    CRITICAL_SECTION m_lock;
};
