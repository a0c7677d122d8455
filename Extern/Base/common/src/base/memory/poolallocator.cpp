#include "Extern/Base/common/src/base/memory/poolallocator.h"

#include "Extern/Base/common/src/base/errormanager.h"
#include "Extern/Base/common/src/base/memory/pagemanager.h"
#include "Extern/Base/common/src/base/memory/poison.h"

#include "platform/addr32.h"
#include "platform/random_source.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace
{
constexpr std::uint32_t kHeaderSize = sizeof(PoolPage);
constexpr std::uint32_t kBlockBytes = PoolAllocator::kPageSize - kHeaderSize;

// Each warning call site owns its suppress flag.
bool g_noPageWarningSuppressed = false;

PoolPage* P(std::uint32_t word)
{
    return ADDR32_ToPtrAs<PoolPage>(word);
}

// In the sanitizer build a page header is readable only while an operation works on it.
PoolPage* Expose(PoolPage* page)
{
    MEM_Unpoison(page, kHeaderSize);
    return page;
}

void Hide(PoolPage* page)
{
    MEM_Poison(page, kHeaderSize);
}

int ClassOf(std::size_t size)
{
    return static_cast<int>((((size + 15) & ~std::size_t{15}) - 1) / 16);
}

MEM_READS_POISONED inline PoolTagWord& TagOf(void* block)
{
    return *reinterpret_cast<PoolTagWord*>(static_cast<char*>(block) + kPoolFreedTagOffset);
}

// The tag words of this process: the fixed word keyed with a secret drawn once, so that no file or other data
// written before the process ran can hold a live block's future tag.
std::uint64_t ProcessTagKey()
{
    static const std::uint64_t key = kPoolFreedTag ^ PLAT_RandomWord();
    return key;
}

inline std::uint64_t FreedTag(std::uint64_t key, const void* block)
{
    return key ^ reinterpret_cast<std::uintptr_t>(block);
}

MEM_READS_POISONED inline void MarkFreed(std::uint64_t key, void* block)
{
    TagOf(block) = FreedTag(key, block);
}

// Whether the block is free. In the sanitizer build the poison over every free block says it exactly: a live
// block keeps its first byte addressable, and the tag is no proof there, since live data may hold that very
// word. Other builds go by the tag.
MEM_READS_POISONED inline bool IsFree([[maybe_unused]] std::uint64_t key, void* block)
{
#if defined(TVM_SANITIZE) && defined(MEM_ADDRESS_SANITIZER)
    return MEM_IsPoisoned(block);
#else
    return TagOf(block) == FreedTag(key, block);
#endif
}

PoolPage* PageOf(void* block)
{
    return reinterpret_cast<PoolPage*>(reinterpret_cast<std::uintptr_t>(block) &
                                       ~std::uintptr_t{PoolAllocator::kPageSize - 1});
}

// page is exposed; neighbours are exposed only while their links change.
template <class List> void Append(List& list, PoolPage* page)
{
    page->next = 0;
    page->prev = ADDR32_FromPtr(list.tail);
    if (list.tail)
    {
        Expose(list.tail)->next = ADDR32_FromPtr(page);
        Hide(list.tail);
    }
    else
    {
        list.head = page;
    }
    list.tail = page;
}

template <class List> void Unlink(List& list, PoolPage* page)
{
    PoolPage* prev = P(page->prev);
    PoolPage* next = P(page->next);
    if (prev)
    {
        Expose(prev)->next = page->next;
        Hide(prev);
    }
    else
    {
        list.head = next;
    }
    if (next)
    {
        Expose(next)->prev = page->prev;
        Hide(next);
    }
    else
    {
        list.tail = prev;
    }
}

void WarnNoPage(std::size_t size)
{
    BASE_Warning(MEM_GetMemoryCategory(), &g_noPageWarningSuppressed, "poolallocator", 136,
                 "PoolAllocator::Malloc(): Unable to find a suitable page for allocation! Size: %zu. Returning NULL.",
                 size);
}

// Where blocks may start on a page of each class: block i at the header's end plus i block sizes, for i
// below the page's capacity. A block size is 2^shift times an odd factor whose inverse modulo 2^32 is
// inverse: an offset past the header's end times inverse, rotated right by shift, is the index of the
// block there when the block size divides the offset, and otherwise above 2^32 / 256, far past any
// capacity. An offset inside the header wraps around to such a number too. So one product and one
// rotation test the offset, its alignment and the block grid together.
struct BlockGrid
{
    std::uint32_t inverse;
    std::uint16_t shift;
    std::uint16_t capacity;
};

constexpr std::array<BlockGrid, PoolAllocator::kClasses> kBlockGrid = []
{
    std::array<BlockGrid, PoolAllocator::kClasses> table{};
    for (std::uint32_t i = 0; i < PoolAllocator::kClasses; ++i)
    {
        const std::uint32_t blockSize = (i + 1) * 16;
        const auto shift = static_cast<std::uint16_t>(std::countr_zero(blockSize));
        const std::uint32_t odd = blockSize >> shift;
        // Newton's steps double the bits that are right: an odd number is its own inverse to three.
        std::uint32_t inverse = odd;
        for (int step = 0; step < 4; ++step)
        {
            inverse *= 2 - odd * inverse;
        }
        table[i] = {inverse, shift, static_cast<std::uint16_t>(kBlockBytes / blockSize)};
    }
    return table;
}();

// The test above agrees with the plain one at every offset of a page.
static_assert(
    []
    {
        for (std::uint32_t i = 0; i < PoolAllocator::kClasses; ++i)
        {
            const std::uint32_t blockSize = (i + 1) * 16;
            const BlockGrid grid = kBlockGrid[i];
            for (std::uint32_t offset = 0; offset < PoolAllocator::kPageSize; ++offset)
            {
                const bool onGrid = offset >= kHeaderSize && (offset - kHeaderSize) % blockSize == 0 &&
                                    (offset - kHeaderSize) / blockSize < kBlockBytes / blockSize;
                if (onGrid != (std::rotr((offset - kHeaderSize) * grid.inverse, grid.shift) < grid.capacity))
                {
                    return false;
                }
            }
        }
        return true;
    }());

// The class of a block size, or 16 or more when the size is no multiple of 16 from 16 to 256.
constexpr std::uint32_t ClassOfBlockSize(std::uint32_t blockSize)
{
    return std::rotr(blockSize - 16, 4);
}

[[noreturn]] __attribute__((noinline, cold)) void ReportInvalidBlock(const void* block)
{
    BASE_FatalError(MEM_GetMemoryCategory(), "poolallocator", __LINE__,
                    "PoolAllocator::Free(): Invalid or already freed block at address: 0x%08llX",
                    static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(block)));
}

// A thread keeps up to 64 free blocks of a class (16 KB at most for the largest) and takes 32 at once. Frees
// and requests that wander over the classes walk each magazine at random between empty and full, and each
// end costs a trip through the lock: with 32 blocks, twice as many blocks made that trip.
constexpr ThreadCache::ClassLimits kCacheLimits[PoolAllocator::kClasses] = {
    {64, 32}, {64, 32}, {64, 32}, {64, 32}, {64, 32}, {64, 32}, {64, 32}, {64, 32},
    {64, 32}, {64, 32}, {64, 32}, {64, 32}, {64, 32}, {64, 32}, {64, 32}, {64, 32}};
} // namespace

PoolAllocator::PoolAllocator(PageManager& pages, bool keepFreeMemory)
    : m_pages(pages), m_tagKey(ProcessTagKey()),
      m_category(MEM_RegisterErrorCategory(MEM_GetMemoryCategory(), "PoolAllocator-")),
      m_cache(*this, ThreadCache::kPoolBlocks, keepFreeMemory, kClasses, kCacheLimits)
{
    for (int i = 0; i < kClasses; ++i)
    {
        m_classes[i] = {{nullptr, nullptr}, {nullptr, nullptr}, static_cast<std::uint32_t>(i + 1) * 16};
    }
    InitializeCriticalSection(&m_lock);
}

PoolAllocator::~PoolAllocator()
{
    FreeAll();
    DeleteCriticalSection(&m_lock);
}

[[gnu::noinline]] void* PoolAllocator::MallocSlow(std::size_t size)
{
    if (size > kMaxBlockSize)
    {
        return nullptr;
    }
    const std::size_t wanted = size ? size : 1;
    void* block = m_cache.Take(ClassOf(wanted));
    // What the magazines serve they count themselves.
    const bool fromMagazine = block != nullptr;
    if (!block)
    {
        EnterCriticalSection(&m_lock);
        block = MallocLocked(wanted);
        LeaveCriticalSection(&m_lock);
        if (!block)
        {
            WarnNoPage(size);
            return nullptr;
        }
    }
    MarkLive(block);
    // A live block keeps at least its first byte addressable: the sanitizer build also tells a second free
    // apart by that.
    MEM_Unpoison(block, wanted);
    if (!fromMagazine)
    {
        // A larger class's page may have served it: the block's own size is what its free takes off.
        m_live.Add(1, std::int64_t{OwnedBlockSize(block)});
    }
    return block;
}

PoolPage* PoolAllocator::PartialPage(SizeClass& sizeClass)
{
    if (PoolPage* page = sizeClass.partial.head)
    {
        return Expose(page);
    }
    auto* page = static_cast<PoolPage*>(m_pages.AllocatePages(this, 1));
    if (!page)
    {
        return nullptr;
    }
    const std::uint32_t blockSize = sizeClass.blockSize;
    const std::uint32_t capacity = kBlockBytes / blockSize;
    auto* first = reinterpret_cast<PoolFreeEntry*>(reinterpret_cast<char*>(page) + kHeaderSize);
    *first = {0, capacity};
    *page = {PoolPage::kMagic, 0, 0, ADDR32_FromPtr(first), blockSize, 0, capacity, PoolPage::kEndMagic};
    MEM_Poison(first, kBlockBytes);
    Append(sizeClass.partial, page);
    return page;
}

void* PoolAllocator::TakeBlock(SizeClass& sizeClass, PoolPage* page)
{
    const std::uint32_t blockSize = page->blockSize;
    auto* entry = ADDR32_ToPtrAs<PoolFreeEntry>(page->freeHead);
    MEM_Unpoison(entry, sizeof(PoolFreeEntry));
    if (entry->run > 1)
    {
        auto* rest = reinterpret_cast<PoolFreeEntry*>(reinterpret_cast<char*>(entry) + blockSize);
        MEM_Unpoison(rest, sizeof(PoolFreeEntry));
        *rest = {entry->next, entry->run - 1};
        MEM_Poison(rest, sizeof(PoolFreeEntry));
        page->freeHead = ADDR32_FromPtr(rest);
    }
    else
    {
        page->freeHead = entry->next;
    }
    MEM_Poison(entry, blockSize);
    ++page->used;
    if (!page->freeHead)
    {
        Unlink(sizeClass.partial, page);
        Append(sizeClass.full, page);
    }
    Hide(page);
    return entry;
}

void* PoolAllocator::MallocLocked(std::size_t wanted)
{
    SizeClass* sizeClass = &m_classes[ClassOf(wanted)];
    PoolPage* page = PartialPage(*sizeClass);
    // No page to be had: a partial page of a larger class serves the request.
    for (SizeClass* larger = sizeClass + 1; !page && larger < m_classes + kClasses; ++larger)
    {
        if (larger->partial.head)
        {
            sizeClass = larger;
            page = Expose(larger->partial.head);
        }
    }
    return page ? TakeBlock(*sizeClass, page) : nullptr;
}

int PoolAllocator::TakeBlocks(int sizeClass, void** blocks, int count)
{
    EnterCriticalSection(&m_lock);
    SizeClass& cls = m_classes[sizeClass];
    int taken = 0;
    while (taken < count)
    {
        PoolPage* page = PartialPage(cls);
        if (!page)
        {
            break;
        }
        blocks[taken++] = TakeBlock(cls, page);
    }
    LeaveCriticalSection(&m_lock);
    // Handed out from the end: the first block carved goes first.
    std::reverse(blocks, blocks + taken);
    return taken;
}

void PoolAllocator::ReturnBlocks(void* const* blocks, int count)
{
    EnterCriticalSection(&m_lock);
    for (int i = 0; i < count; ++i)
    {
        GiveBlock(Expose(PageOf(blocks[i])), blocks[i]);
    }
    LeaveCriticalSection(&m_lock);
}

MEM_READS_POISONED inline std::uint32_t PoolAllocator::CheckedBlockSize(void* block)
{
    if (m_pages.FindOwner(block) != this)
    {
        ReportInvalidBlock(block);
    }
    return OwnedBlockSize(block);
}

MEM_READS_POISONED inline std::uint32_t PoolAllocator::OwnedBlockSize(void* block)
{
    const auto offset = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(block) % kPageSize);
    const PoolPage* page = PageOf(block);
    // A page this allocator owns has a header it wrote, whose fields stay as they are while the page
    // holds a live block: no lock is needed to read them.
    if (page->magic == PoolPage::kMagic && page->endMagic == PoolPage::kEndMagic)
    {
        const std::uint32_t blockSize = page->blockSize;
        const std::uint32_t sizeClass = ClassOfBlockSize(blockSize);
        if (sizeClass < kClasses)
        {
            // Each field read where it is used, not copied out as one word and cut apart.
            const BlockGrid& grid = kBlockGrid[sizeClass];
            if (std::rotr((offset - kHeaderSize) * grid.inverse, grid.shift) < grid.capacity &&
                !IsFree(m_tagKey, block))
            {
                return blockSize;
            }
        }
    }
    ReportInvalidBlock(block);
}

void PoolAllocator::Free(void* block)
{
    if (block)
    {
        FreeChecked(block, CheckedBlockSize(block));
    }
}

void PoolAllocator::FreeOwned(void* block)
{
    FreeChecked(block, OwnedBlockSize(block));
}

inline void PoolAllocator::FreeChecked(void* block, std::uint32_t blockSize)
{
    MarkFreed(m_tagKey, block);
    // Cached blocks stay poisoned: a second free, or a write after the free, is caught as it is here.
    MEM_Poison(block, blockSize);
    if (!m_cache.Push<ThreadCache::kPoolBlocks>(ClassOfBlockSize(blockSize), block))
    {
        FreeSlow(block, blockSize);
    }
}

[[gnu::noinline]] void PoolAllocator::FreeSlow(void* block, std::uint32_t blockSize)
{
    if (m_cache.Give(static_cast<int>(blockSize / 16 - 1), block))
    {
        return;
    }
    m_live.Add(-1, -std::int64_t{blockSize});
    EnterCriticalSection(&m_lock);
    GiveBlock(Expose(PageOf(block)), block);
    LeaveCriticalSection(&m_lock);
}

void PoolAllocator::GiveBlock(PoolPage* page, void* block)
{
    SizeClass& sizeClass = m_classes[page->blockSize / 16 - 1];
    const bool wasFull = page->freeHead == 0;
    auto* entry = static_cast<PoolFreeEntry*>(block);
    MEM_Unpoison(entry, sizeof(PoolFreeEntry));
    *entry = {page->freeHead, 1};
    MEM_Poison(entry, page->blockSize);
    page->freeHead = ADDR32_FromPtr(entry);
    --page->used;
    if (wasFull)
    {
        Unlink(sizeClass.full, page);
        Append(sizeClass.partial, page);
        Hide(page);
    }
    else if (page->used == 0)
    {
        Unlink(sizeClass.partial, page);
        Hide(page);
        m_pages.ReleasePages(this, page, 1);
    }
    else
    {
        Hide(page);
    }
}

void* PoolAllocator::Realloc(void* block, std::size_t size)
{
    if (!block)
    {
        return Malloc(size);
    }
    if (size > kMaxBlockSize)
    {
        return nullptr;
    }
    const std::size_t wanted = size ? size : 1;
    const std::uint32_t blockSize = CheckedBlockSize(block);
    const std::size_t rounded = (wanted + 15) & ~std::size_t{15};
    if (rounded <= blockSize && (blockSize == 16 || rounded >= blockSize / 2))
    {
        MEM_Poison(block, blockSize);
        MEM_Unpoison(block, wanted);
        return block;
    }
    void* moved = Malloc(size);
    if (!moved)
    {
        return rounded > blockSize ? nullptr : block;
    }
    MEM_Unpoison(block, blockSize);
    std::memcpy(moved, block, blockSize < size ? blockSize : size);
    Free(block);
    return moved;
}

void* PoolAllocator::MoveTo(Allocator* target, void* block, std::size_t size)
{
    const std::uint32_t blockSize = CheckedBlockSize(block);
    void* moved = target->Malloc(size);
    if (moved)
    {
        MEM_Unpoison(block, blockSize);
        std::memcpy(moved, block, blockSize < size ? blockSize : size);
        Free(block);
    }
    return moved;
}

void PoolAllocator::FreeAll()
{
    m_cache.Forget();
    EnterCriticalSection(&m_lock);
    for (SizeClass& sizeClass : m_classes)
    {
        for (PageList* list : {&sizeClass.partial, &sizeClass.full})
        {
            for (PoolPage* page = list->head; page;)
            {
                PoolPage* next = P(Expose(page)->next);
                m_pages.ReleasePages(this, page, 1);
                page = next;
            }
            *list = {nullptr, nullptr};
        }
    }
    // Every block went with the pages: the live count starts again from none.
    const MEM_LiveCount left = LiveCount();
    m_live.Add(-left.blocks, -left.bytes);
    LeaveCriticalSection(&m_lock);
}

MEM_LiveCount PoolAllocator::LiveCount()
{
    // The blocks the magazines served, counted by class: each of the class's size.
    MEM_LiveCount count = m_live.Get();
    for (int i = 0; i < kClasses; ++i)
    {
        const std::int64_t served = m_cache.Served(i);
        count.blocks += served;
        count.bytes += served * 16 * (i + 1);
    }
    return count;
}

std::uint32_t PoolAllocator::GetMaxBlockSize()
{
    return kMaxBlockSize;
}

int PoolAllocator::GetErrorCategory()
{
    return m_category;
}
