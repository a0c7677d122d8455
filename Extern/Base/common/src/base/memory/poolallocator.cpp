#include "Extern/Base/common/src/base/memory/poolallocator.h"

#include "Extern/Base/common/src/base/errormanager.h"
#include "Extern/Base/common/src/base/memory/pagemanager.h"
#include "Extern/Base/common/src/base/memory/poison.h"

#include "platform/addr32.h"
#include "platform/random_source.h"

#include <algorithm>
#include <array>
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

// Tag words are read and written as they are: in the sanitizer build they sit in poisoned bytes.
using TagWord [[gnu::may_alias]] = std::uint64_t;

MEM_READS_POISONED inline TagWord& TagOf(void* block)
{
    return *reinterpret_cast<TagWord*>(static_cast<char*>(block) + kPoolFreedTagOffset);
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

MEM_READS_POISONED inline void MarkLive(void* block)
{
    TagOf(block) = 0;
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

// Where blocks may start on a page of each block size, indexed by block size / 16. Bits 0-16: 65536 /
// (block size / 16) rounded up, which divides the (offset - 32) / 16 of any block, below 256, exactly;
// bits 17-31: the page's capacity.
constexpr std::array<std::uint32_t, PoolAllocator::kClasses + 1> kBlockGrid = []
{
    std::array<std::uint32_t, PoolAllocator::kClasses + 1> table{};
    for (std::uint32_t units = 1; units <= PoolAllocator::kClasses; ++units)
    {
        table[units] = (65536 + units - 1) / units | (kBlockBytes / (units * 16)) << 17;
    }
    return table;
}();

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

void* PoolAllocator::Malloc(std::size_t size)
{
    // The common case, with nothing to save and nothing to call: a block from this thread's magazine.
    if (size - 1 < kMaxBlockSize)
    {
        if (void* block = m_cache.Pop<ThreadCache::kPoolBlocks>(static_cast<int>((size - 1) / 16)))
        {
            MarkLive(block);
            MEM_Unpoison(block, size);
            return block;
        }
    }
    return MallocSlow(size);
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
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const PoolPage* page = PageOf(block);
    const std::uintptr_t offset = address - reinterpret_cast<std::uintptr_t>(page);
    // A page this allocator owns has a header it wrote, whose fields stay as they are while the page
    // holds a live block: no lock is needed to read them.
    if (offset >= kHeaderSize && offset % 16 == 0 && page->magic == PoolPage::kMagic &&
        page->endMagic == PoolPage::kEndMagic)
    {
        const std::uint32_t blockSize = page->blockSize;
        const std::uint32_t classUnits = blockSize / 16;
        if (blockSize % 16 == 0 && classUnits - 1 < kClasses)
        {
            const auto units = static_cast<std::uint32_t>((offset - kHeaderSize) / 16);
            const std::uint32_t grid = kBlockGrid[classUnits];
            const std::uint32_t index = (units * (grid & 0x1FFFF)) >> 16;
            if (index * classUnits == units && index < grid >> 17 && !IsFree(m_tagKey, block))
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
    if (!m_cache.Push<ThreadCache::kPoolBlocks>(static_cast<int>(blockSize / 16 - 1), block))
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
