#include "Extern/Base/common/src/base/memory/packedallocator.h"

#include "Extern/Base/common/src/base/errormanager.h"
#include "Extern/Base/common/src/base/memory/pagemanager.h"
#include "Extern/Base/common/src/base/memory/poison.h"

#include "platform/addr32.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace
{
constexpr std::uint32_t kPageSize = 4096;
constexpr std::uint32_t kChunkHeader = sizeof(PackedChunk);
constexpr std::uint32_t kBlockHeader = sizeof(PackedBlockHeader);
constexpr std::uint32_t kMinimumPages = 4;

// Each warning call site owns its suppress flag.
bool g_noPageWarningSuppressed = false;

PackedChunk* ChunkOfNode(AvlNode* node)
{
    return reinterpret_cast<PackedChunk*>(reinterpret_cast<char*>(node) - offsetof(PackedChunk, node));
}

char* ChunkEnd(PackedChunk* chunk)
{
    return reinterpret_cast<char*>(chunk) + std::size_t{chunk->pageCount} * kPageSize;
}

// The block length for a request: the header and the caller's bytes, at least one free range's nodes.
std::uint64_t BlockLength(std::size_t size)
{
    const std::uint64_t length = std::uint64_t{size} + kBlockHeader;
    return ((length < FreeRangeIndex::kMinimumBytes ? FreeRangeIndex::kMinimumBytes : length) + 15) & ~15ull;
}

// The usable bytes of a block just handed out; its header stays poisoned for everyone else.
MEM_READS_POISONED std::uint32_t UsableOf(const void* block)
{
    return (static_cast<const PackedBlockHeader*>(block) - 1)->usable;
}

// The cached sizes: class k holds blocks of at least (64 << k / 4) * (5 + k % 4) usable bytes, four sizes for
// each doubling from 320 B to 64 KB.
constexpr int kCachedClasses = PackedAllocator::kCachedClasses;

constexpr std::array<std::uint32_t, kCachedClasses> kClassSizes = []
{
    std::array<std::uint32_t, kCachedClasses> sizes{};
    for (int i = 0; i < kCachedClasses; ++i)
    {
        sizes[i] = (64u << (i / 4)) * static_cast<std::uint32_t>(5 + i % 4);
    }
    return sizes;
}();

constexpr std::uint32_t ClassSize(int sizeClass)
{
    return kClassSizes[static_cast<std::size_t>(sizeClass)];
}

// The class whose size is the first at or above a request of kSmallestCached to kLargestCached bytes.
int RequestClass(std::size_t size)
{
    const auto last = static_cast<std::uint32_t>(size - 1);
    const int doubling = std::bit_width(last) - 9;
    return doubling * 4 + static_cast<int>((last >> (doubling + 6)) & 3);
}

// The class whose size is the last at or below a block's usable size; -1 when no class fits it that
// closely.
int UsableClass(std::uint32_t usable)
{
    const int doubling = std::bit_width(usable) - 9;
    if (doubling < 0)
    {
        return -1;
    }
    const int sizeClass = doubling * 4 + static_cast<int>(usable >> (doubling + 6)) - 5;
    return sizeClass < kCachedClasses ? sizeClass : -1;
}

// A thread keeps up to 32 blocks of a class and at most 256 KB of them (4 blocks of the largest
// classes), about 4.5 MB in all at worst; an empty magazine takes a quarter of its capacity at once. Mixed
// sizes spread a thread's frees over many classes: magazines of two or three blocks sent nearly every
// large block through the lock.
constexpr std::uint32_t kClassBytes = 0x40000;
constexpr std::array<ThreadCache::ClassLimits, kCachedClasses> kCacheLimits = []
{
    std::array<ThreadCache::ClassLimits, kCachedClasses> limits{};
    for (int i = 0; i < kCachedClasses; ++i)
    {
        const std::uint32_t blocks = kClassBytes / ClassSize(i);
        const std::uint32_t capacity = blocks > 32 ? 32 : blocks;
        limits[i] = {static_cast<std::uint16_t>(capacity),
                     static_cast<std::uint16_t>(capacity / 4 ? capacity / 4 : 1)};
    }
    return limits;
}();

// A class run spans at least 64 KB and holds at least eight blocks: few runs to make, and little room
// left over at the end of the larger ones.
struct RunShape
{
    std::uint32_t pages;
    std::uint32_t capacity;
};
constexpr std::uint32_t kRunMinimumPages = 16;
constexpr std::uint32_t kRunMinimumBlocks = 8;
constexpr std::array<RunShape, kCachedClasses> kRunShapes = []
{
    std::array<RunShape, kCachedClasses> shapes{};
    for (int i = 0; i < kCachedClasses; ++i)
    {
        const std::uint32_t blockLength = ClassSize(i) + kBlockHeader;
        const std::uint32_t needed =
            (kChunkHeader + kRunMinimumBlocks * blockLength + kPageSize - 1) / kPageSize;
        const std::uint32_t pages = needed > kRunMinimumPages ? needed : kRunMinimumPages;
        shapes[i] = {pages, (pages * kPageSize - kChunkHeader) / blockLength};
    }
    return shapes;
}();

static_assert(
    []
    {
        for (const RunShape& shape : kRunShapes)
        {
            if (shape.capacity > 32 * PackedRun::kMapWords)
            {
                return false;
            }
        }
        return true;
    }(),
    "every block of a run has a bit in its free map");

bool IsRun(const void* first)
{
    return static_cast<const PackedRun*>(first)->magic == PackedRun::kMagic;
}

PackedRun* RunAt(std::uint32_t word)
{
    return ADDR32_ToPtrAs<PackedRun>(word);
}

PackedBlockHeader* RunHeader(PackedRun* run, std::uint32_t index)
{
    return reinterpret_cast<PackedBlockHeader*>(reinterpret_cast<char*>(run + 1) +
                                                std::size_t{index} * run->blockLength);
}

void LinkRun(std::uint32_t& head, PackedRun* run, PackedRunLinks PackedRun::*links)
{
    run->*links = {0, head};
    if (head)
    {
        (RunAt(head)->*links).prev = ADDR32_FromPtr(run);
    }
    head = ADDR32_FromPtr(run);
}

void UnlinkRun(std::uint32_t& head, PackedRun* run, PackedRunLinks PackedRun::*links)
{
    const PackedRunLinks own = run->*links;
    (own.prev ? (RunAt(own.prev)->*links).next : head) = own.next;
    if (own.next)
    {
        (RunAt(own.next)->*links).prev = own.prev;
    }
}

[[noreturn]] __attribute__((noinline, cold)) void ReportInvalidBlock(const void* block)
{
    BASE_FatalError(MEM_GetMemoryCategory(), "packedallocator", __LINE__,
                    "PackedAllocator::Free(): Invalid or already freed block at address: 0x%08llX",
                    static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(block)));
}

void WarnNoPage(std::size_t size)
{
    BASE_Warning(
        MEM_GetMemoryCategory(), &g_noPageWarningSuppressed, "packedallocator", 121,
        "PackedAllocator::Malloc(): Unable to find a suitable page for allocation! Size: %zu. Returning "
        "NULL.",
        size);
}
} // namespace

PackedAllocator::PackedAllocator(const char* name, std::uint32_t retireThreshold, PageManager& pages,
                                 bool keepFreeMemory)
    : m_retireThreshold(retireThreshold), m_keepFree(keepFreeMemory), m_pages(pages),
      m_category(MEM_RegisterErrorCategory(MEM_GetMemoryCategory(), name)),
      m_cache(*this, ThreadCache::kPackedBlocks, keepFreeMemory, kCachedClasses, kCacheLimits.data())
{
    m_available.Init();
    m_retired.Init();
    InitializeCriticalSection(&m_lock);
}

PackedAllocator::~PackedAllocator()
{
    FreeAll();
    DeleteCriticalSection(&m_lock);
}

bool PackedAllocator::IsRetired(const PackedChunk* chunk, std::uint32_t key) const
{
    return (chunk->pageCount > kLargeChunkPages && chunk->usedBlocks > 0) || key <= m_retireThreshold;
}

void PackedAllocator::SetKey(PackedChunk* chunk, std::uint32_t key, bool retired)
{
    (chunk->inRetiredTree ? m_retired : m_available).Erase(&chunk->node);
    chunk->largestFree = key;
    chunk->inRetiredTree = retired;
    (retired ? m_retired : m_available).Insert(&chunk->node, key);
}

PackedChunk* PackedAllocator::NewChunk(std::uint64_t length)
{
    std::uint64_t pages = length <= kPageSize - kChunkHeader ? kMinimumPages : (length + 127) / kPageSize + 1;
    pages = pages < kMinimumPages ? kMinimumPages : pages;
    auto* chunk = static_cast<PackedChunk*>(m_pages.AllocatePages(this, pages));
    if (!chunk)
    {
        return nullptr;
    }
    std::memset(chunk, 0, kChunkHeader);
    chunk->magic = PackedChunk::kMagic;
    chunk->endMagic = PackedChunk::kEndMagic;
    chunk->pageCount = static_cast<std::uint32_t>(pages);
    const auto freeLength = static_cast<std::uint32_t>(pages * kPageSize - kChunkHeader);
    chunk->freeBytes.Init(1);
    chunk->freeBytes.Insert(chunk + 1, freeLength);
    chunk->largestFree = freeLength;
    m_available.Insert(&chunk->node, freeLength);
    return chunk;
}

void* PackedAllocator::Malloc(std::size_t size)
{
    if (size - kSmallestCached <= kLargestCached - kSmallestCached)
    {
        const int sizeClass = RequestClass(size);
        if (void* block = m_cache.Pop<ThreadCache::kPackedBlocks>(static_cast<std::size_t>(sizeClass)))
        {
            return HandOut(block, size, sizeClass);
        }
    }
    return MallocUncached(size);
}

void* PackedAllocator::HandOut(void* block, std::size_t size, int sizeClass)
{
    auto* header = static_cast<PackedBlockHeader*>(block) - 1;
    MEM_Unpoison(header, kBlockHeader);
    header->magic = PackedBlockHeader::kMagic;
    // The magazines count the block at its class's size; a larger one adds the rest.
    if (const std::uint32_t usable = header->usable; usable != ClassSize(sizeClass)) [[unlikely]]
    {
        m_live.Add(0, std::int64_t{usable} - ClassSize(sizeClass));
    }
    MEM_Poison(header, kBlockHeader);
    MEM_Unpoison(block, size);
    return block;
}

void* PackedAllocator::MallocUncached(std::size_t size)
{
    if (size - kSmallestCached <= kLargestCached - kSmallestCached)
    {
        const int sizeClass = RequestClass(size);
        if (void* block = m_cache.Take(sizeClass))
        {
            return HandOut(block, size, sizeClass);
        }
    }
    void* block = nullptr;
    if (size <= kMaxRequest)
    {
        EnterCriticalSection(&m_lock);
        block = MallocLocked(size);
        LeaveCriticalSection(&m_lock);
    }
    if (!block)
    {
        WarnNoPage(size);
        return nullptr;
    }
    m_live.Add(1, UsableOf(block));
    return block;
}

void* PackedAllocator::MallocLocked(std::size_t size)
{
    if (m_keepFree && size - kSmallestCached <= kLargestCached - kSmallestCached)
    {
        void* block = RunBlock(RequestClass(size));
        if (block)
        {
            MEM_Unpoison(block, size);
        }
        return block;
    }
    const std::uint64_t length = BlockLength(size);
    PackedChunk* chunk;
    const AvlNode* last = m_available.Last();
    if (last && last->item >= length)
    {
        chunk = ChunkOfNode(m_available.LowerBound(static_cast<std::uint32_t>(length)));
    }
    else if (!(chunk = NewChunk(length)))
    {
        return nullptr;
    }

    if (chunk == m_spare)
    {
        m_spare = nullptr;
    }
    const std::uint32_t oldKey = chunk->largestFree;
    auto taken = static_cast<std::uint32_t>(length);
    auto* header = static_cast<PackedBlockHeader*>(chunk->freeBytes.Take(&taken));
    header->magic = PackedBlockHeader::kMagic;
    header->usable = taken - kBlockHeader;
    ++chunk->usedBlocks;

    const std::uint32_t key = chunk->freeBytes.Largest();
    if (IsRetired(chunk, key))
    {
        SetKey(chunk, key, true);
    }
    else if (key != oldKey)
    {
        const AvlNode* prev = AvlTree::Prev(&chunk->node);
        if (prev && prev->item > key)
        {
            SetKey(chunk, key, false);
        }
        else
        {
            chunk->largestFree = chunk->node.item = key;
        }
    }

    MEM_Poison(header, taken);
    MEM_Unpoison(header + 1, size);
    return header + 1;
}

// Inline in each caller: the free path then keeps everything in registers.
[[gnu::always_inline]] inline PackedBlockHeader* PackedAllocator::CheckedHeader(void* block, void** first)
{
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const PageOwnerEntry* entry = m_pages.Entry(block);
    auto* header = static_cast<PackedBlockHeader*>(block) - 1;
    // Checked against the owner table, without reading the chunk's header a few pages away: the block
    // follows the chunk header and ends inside the same run of pages, whose length the block's own entry
    // gives, so that no second entry is read.
    bool valid = entry && entry->owner == this && entry->State() == MEM_kPageInUse && address % 16 == 0;
    // Given to the caller once at the end: a store through the pointer here would have the page
    // manager's fields read again below.
    void* firstPage = nullptr;
    if (valid)
    {
        firstPage = m_pages.PageAddress(entry->FirstPage());
        valid = reinterpret_cast<char*>(header) >= static_cast<char*>(firstPage) + kChunkHeader;
    }
    if (valid)
    {
        MEM_Unpoison(header, kBlockHeader);
        valid = header->magic == PackedBlockHeader::kMagic;
    }
    if (valid)
    {
        // The header lies past the first page's start, so the difference cannot wrap.
        const std::uintptr_t lastByte = address + header->usable - 1;
        valid = (lastByte - reinterpret_cast<std::uintptr_t>(firstPage)) / PageManager::kPageSize <
                entry->runPages;
    }
    if (!valid)
    {
        ReportInvalidBlock(block);
    }
    *first = firstPage;
    return header;
}

void* PackedAllocator::RunBlock(int sizeClass)
{
    PackedRun* run = RunAt(m_partialRuns[sizeClass]);
    if (!run && !(run = NewRun(sizeClass)))
    {
        return nullptr;
    }
    if (run == m_spare)
    {
        m_spare = nullptr;
    }
    PackedBlockHeader* header = nullptr;
    // The first block given back, lowest first; else the next one never cut.
    for (std::uint32_t word = 0; word * 32 < run->carved; ++word)
    {
        if (const std::uint32_t bits = run->freeMap[word])
        {
            const auto bit = static_cast<std::uint32_t>(std::countr_zero(bits));
            run->freeMap[word] = bits & (bits - 1);
            header = RunHeader(run, word * 32 + bit);
            MEM_Unpoison(header, kBlockHeader);
            break;
        }
    }
    if (!header)
    {
        header = RunHeader(run, run->carved++);
        MEM_Unpoison(header, kBlockHeader);
        header->usable = run->blockLength - kBlockHeader;
    }
    header->magic = PackedBlockHeader::kMagic;
    MEM_Poison(header, kBlockHeader);
    if (++run->usedBlocks == run->capacity)
    {
        UnlinkRun(m_partialRuns[sizeClass], run, &PackedRun::partial);
        run->inPartial = 0;
    }
    return header + 1;
}

PackedRun* PackedAllocator::NewRun(int sizeClass)
{
    const RunShape shape = kRunShapes[sizeClass];
    auto* run = static_cast<PackedRun*>(m_pages.AllocatePages(this, shape.pages));
    if (!run)
    {
        return nullptr;
    }
    std::memset(run, 0, kChunkHeader);
    run->magic = PackedRun::kMagic;
    run->endMagic = PackedRun::kEndMagic;
    run->capacity = shape.capacity;
    run->blockLength = ClassSize(sizeClass) + kBlockHeader;
    run->pageCount = shape.pages;
    run->sizeClass = static_cast<std::uint8_t>(sizeClass);
    run->inPartial = 1;
    MEM_Poison(run + 1, std::size_t{shape.pages} * kPageSize - kChunkHeader);
    LinkRun(m_allRuns, run, &PackedRun::all);
    LinkRun(m_partialRuns[sizeClass], run, &PackedRun::partial);
    return run;
}

void PackedAllocator::FreeRunBlock(PackedRun* run, PackedBlockHeader* header)
{
    // A header off the run's grid of blocks lies inside another block: its magic was the caller's data.
    const auto offset = static_cast<std::size_t>(reinterpret_cast<char*>(header) - reinterpret_cast<char*>(run + 1));
    const auto index = static_cast<std::uint32_t>(offset / run->blockLength);
    if (offset % run->blockLength || index >= run->carved)
    {
        ReportInvalidBlock(header + 1);
    }
    // A second free of this address then fails the magic check.
    header->magic = 0;
    run->freeMap[index / 32] |= std::uint32_t{1} << index % 32;
    MEM_Poison(header, run->blockLength);
    if (!run->inPartial)
    {
        LinkRun(m_partialRuns[run->sizeClass], run, &PackedRun::partial);
        run->inPartial = 1;
    }
    if (--run->usedBlocks > 0)
    {
        return;
    }
    // Emptied, it is cut again from the front when it serves again.
    std::fill(std::begin(run->freeMap), std::end(run->freeMap), 0u);
    run->carved = 0;
    if (!KeptAsSpare(run, run->pageCount))
    {
        ReleaseRun(run);
    }
}

void PackedAllocator::ReleaseRun(PackedRun* run)
{
    if (run->inPartial)
    {
        UnlinkRun(m_partialRuns[run->sizeClass], run, &PackedRun::partial);
    }
    UnlinkRun(m_allRuns, run, &PackedRun::all);
    m_pages.ReleasePages(this, run, run->pageCount);
}

bool PackedAllocator::KeptAsSpare(void* first, std::uint32_t pages)
{
    if (!m_keepFree || pages > kLargeChunkPages)
    {
        return false;
    }
    // Keep the larger of this one and the spare: it serves more requests.
    if (m_spare)
    {
        const std::uint32_t sparePages = IsRun(m_spare) ? static_cast<PackedRun*>(m_spare)->pageCount
                                                        : static_cast<PackedChunk*>(m_spare)->pageCount;
        if (sparePages >= pages)
        {
            return false;
        }
        if (IsRun(m_spare))
        {
            ReleaseRun(static_cast<PackedRun*>(m_spare));
        }
        else
        {
            ReleaseChunk(static_cast<PackedChunk*>(m_spare));
        }
    }
    m_spare = first;
    return true;
}

int PackedAllocator::TakeBlocks(int sizeClass, void** blocks, int count)
{
    int taken = 0;
    EnterCriticalSection(&m_lock);
    while (taken < count)
    {
        void* block = RunBlock(sizeClass);
        if (!block)
        {
            break;
        }
        auto* header = static_cast<PackedBlockHeader*>(block) - 1;
        MEM_Unpoison(header, kBlockHeader);
        header->magic = PackedBlockHeader::kCachedMagic;
        MEM_Poison(header, kBlockHeader);
        blocks[taken++] = block;
    }
    LeaveCriticalSection(&m_lock);
    // Handed out from the end: the first block made goes first.
    std::reverse(blocks, blocks + taken);
    return taken;
}

void PackedAllocator::ReturnBlocks(void* const* blocks, int count)
{
    EnterCriticalSection(&m_lock);
    for (int i = 0; i < count; ++i)
    {
        auto* header = static_cast<PackedBlockHeader*>(blocks[i]) - 1;
        MEM_Unpoison(header, kBlockHeader);
        header->magic = PackedBlockHeader::kMagic;
        FreeLocked(blocks[i]);
    }
    LeaveCriticalSection(&m_lock);
}

void PackedAllocator::Free(void* block)
{
    if (block)
    {
        PackedAllocator::FreeOwned(block);
    }
}

// The owner is checked again with the rest of the block's entry, which the checks read anyway.
void PackedAllocator::FreeOwned(void* block)
{
    // The block's header and the owner table: no lock needed to check them.
    void* first;
    PackedBlockHeader* header = CheckedHeader(block, &first);
    const std::uint32_t usable = header->usable;
    const int sizeClass = UsableClass(usable);
    if (sizeClass >= 0 && (m_cache.Push<ThreadCache::kPackedBlocks>(static_cast<std::size_t>(sizeClass), block) ||
                           m_cache.Give(sizeClass, block)))
    {
        // Marked and poisoned: a second free, or a write after the free, is caught as for a free block.
        header->magic = PackedBlockHeader::kCachedMagic;
        // The magazines take off the class's size; a larger block takes off the rest.
        if (usable != ClassSize(sizeClass)) [[unlikely]]
        {
            m_live.Add(0, std::int64_t{ClassSize(sizeClass)} - usable);
        }
        MEM_Poison(header, kBlockHeader + usable);
        return;
    }
    m_live.Add(-1, -std::int64_t{usable});
    MEM_Poison(header, kBlockHeader);
    EnterCriticalSection(&m_lock);
    FreeLocked(block);
    LeaveCriticalSection(&m_lock);
}

void PackedAllocator::FreeLocked(void* block)
{
    void* first;
    PackedBlockHeader* header = CheckedHeader(block, &first);
    if (IsRun(first))
    {
        FreeRunBlock(static_cast<PackedRun*>(first), header);
        return;
    }
    auto* chunk = static_cast<PackedChunk*>(first);
    const bool wasRetired = chunk->inRetiredTree;
    const std::uint32_t oldKey = chunk->largestFree;
    const std::uint32_t length = header->usable + kBlockHeader;
    // A second free of this address then fails the magic check.
    header->magic = 0;
    chunk->freeBytes.Insert(header, length);
    --chunk->usedBlocks;

    if (chunk->usedBlocks == 0 && !KeptAsSpare(chunk, chunk->pageCount))
    {
        ReleaseChunk(chunk);
        return;
    }
    const std::uint32_t key = chunk->freeBytes.Largest();
    if (key == oldKey)
    {
        return;
    }
    const bool nowRetired = IsRetired(chunk, key);
    const AvlNode* next = AvlTree::Next(&chunk->node);
    if ((!next || next->item >= key) && (!wasRetired || nowRetired))
    {
        chunk->largestFree = chunk->node.item = key;
    }
    else
    {
        SetKey(chunk, key, wasRetired && nowRetired);
    }
}

void PackedAllocator::ReleaseChunk(PackedChunk* chunk)
{
    (chunk->inRetiredTree ? m_retired : m_available).Erase(&chunk->node);
    m_pages.ReleasePages(this, chunk, chunk->pageCount);
}

void* PackedAllocator::Realloc(void* block, std::size_t size)
{
    if (!block)
    {
        return Malloc(size);
    }
    // Checked before rounding, which would wrap the largest sizes to 0.
    const bool inRange = size <= kMaxRequest;
    const std::size_t rounded = inRange ? (size + 15) & ~std::size_t{15} : 0;
    EnterCriticalSection(&m_lock);
    void* first;
    PackedBlockHeader* header = CheckedHeader(block, &first);
    const std::uint32_t usable = header->usable;
    MEM_Poison(header, kBlockHeader);
    if (inRange && usable >= rounded && (rounded < 48 || rounded >= usable / 2))
    {
        MEM_Poison(block, usable);
        MEM_Unpoison(block, size);
        LeaveCriticalSection(&m_lock);
        return block;
    }
    void* moved = inRange ? MallocLocked(rounded) : nullptr;
    if (moved)
    {
        m_live.Add(0, std::int64_t{UsableOf(moved)} - usable);
        MEM_Unpoison(block, usable);
        std::memcpy(moved, block, usable < rounded ? usable : rounded);
        FreeLocked(block);
        MEM_Poison(moved, rounded);
        MEM_Unpoison(moved, size);
    }
    LeaveCriticalSection(&m_lock);
    if (moved)
    {
        return moved;
    }
    WarnNoPage(inRange ? rounded : size);
    return !inRange || usable < rounded ? nullptr : block;
}

void* PackedAllocator::ReallocDbg(void* block, std::size_t size, std::uint32_t, const char*, int)
{
    return ReallocOrThrow(block, size);
}

void* PackedAllocator::MoveTo(Allocator* target, void* block, std::size_t size)
{
    EnterCriticalSection(&m_lock);
    void* first;
    PackedBlockHeader* header = CheckedHeader(block, &first);
    const std::uint32_t usable = header->usable;
    MEM_Poison(header, kBlockHeader);
    LeaveCriticalSection(&m_lock);
    void* moved = target->Malloc(size);
    if (moved)
    {
        MEM_Unpoison(block, usable);
        std::memcpy(moved, block, usable < size ? usable : size);
        Free(block);
    }
    return moved;
}

MEM_LiveCount PackedAllocator::LiveCount()
{
    // The blocks the magazines served, counted by class: each of the class's size.
    MEM_LiveCount count = m_live.Get();
    for (int i = 0; i < kCachedClasses; ++i)
    {
        const std::int64_t served = m_cache.Served(i);
        count.blocks += served;
        count.bytes += served * ClassSize(i);
    }
    return count;
}

void PackedAllocator::FreeAll()
{
    m_cache.Forget();
    EnterCriticalSection(&m_lock);
    for (AvlTree* tree : {&m_available, &m_retired})
    {
        while (AvlNode* node = tree->First())
        {
            tree->Erase(node);
            PackedChunk* chunk = ChunkOfNode(node);
            m_pages.ReleasePages(this, chunk, chunk->pageCount);
        }
    }
    while (m_allRuns)
    {
        ReleaseRun(RunAt(m_allRuns));
    }
    m_spare = nullptr;
    // Every block went with the pages: the live count starts again from none.
    const MEM_LiveCount left = LiveCount();
    m_live.Add(-left.blocks, -left.bytes);
    LeaveCriticalSection(&m_lock);
}

bool PackedAllocator::ValidateChunk(PackedChunk* chunk, bool retired)
{
    const std::uint32_t largest = chunk->freeBytes.Largest();
    if (chunk->magic != PackedChunk::kMagic || chunk->endMagic != PackedChunk::kEndMagic ||
        chunk->inRetiredTree != retired || chunk->node.item != chunk->largestFree ||
        chunk->largestFree != largest || IsRetired(chunk, largest) != retired ||
        chunk->freeBytes.byAddress.count != chunk->freeBytes.byLength.count)
    {
        return false;
    }
    // Blocks and free ranges must tile the chunk, with no two free ranges side by side.
    char* position = reinterpret_cast<char*>(chunk + 1);
    char* const end = ChunkEnd(chunk);
    const AvlNode* range = chunk->freeBytes.byAddress.First();
    std::uint32_t blocks = 0;
    bool lastWasFree = false;
    while (position < end)
    {
        if (range && ADDR32_ToPtr(range->item) == position)
        {
            const std::uint32_t length = reinterpret_cast<const FreeRange*>(range)->byLength.item;
            if (lastWasFree || length < FreeRangeIndex::kMinimumBytes)
            {
                return false;
            }
            position += length;
            range = AvlTree::Next(range);
            lastWasFree = true;
            continue;
        }
        auto* header = reinterpret_cast<PackedBlockHeader*>(position);
        MEM_Unpoison(header, kBlockHeader);
        const bool isBlock =
            header->magic == PackedBlockHeader::kMagic || header->magic == PackedBlockHeader::kCachedMagic;
        const std::uint32_t usable = header->usable;
        MEM_Poison(header, kBlockHeader);
        if (!isBlock || usable % 16 || usable + kBlockHeader < FreeRangeIndex::kMinimumBytes)
        {
            return false;
        }
        position += usable + kBlockHeader;
        ++blocks;
        lastWasFree = false;
    }
    return position == end && !range && blocks == chunk->usedBlocks && (blocks > 0 || chunk == m_spare);
}

bool PackedAllocator::ValidateRun(PackedRun* run)
{
    if (run->magic != PackedRun::kMagic || run->endMagic != PackedRun::kEndMagic ||
        run->sizeClass >= kCachedClasses)
    {
        return false;
    }
    const RunShape shape = kRunShapes[run->sizeClass];
    const std::uint32_t usableSize = ClassSize(run->sizeClass);
    if (run->pageCount != shape.pages || run->capacity != shape.capacity ||
        run->blockLength != usableSize + kBlockHeader || run->carved > run->capacity ||
        run->usedBlocks > run->carved || (run->inPartial != 0) != (run->usedBlocks < run->capacity) ||
        (run->usedBlocks == 0 && run != m_spare))
    {
        return false;
    }
    // Every block cut is in use or free, of the class's size; the free ones are exactly those marked in
    // the map, which marks none past the blocks cut.
    std::uint32_t used = 0;
    for (std::uint32_t i = 0; i < 32 * PackedRun::kMapWords; ++i)
    {
        const bool marked = (run->freeMap[i / 32] >> i % 32) & 1;
        if (i >= run->carved)
        {
            if (marked)
            {
                return false;
            }
            continue;
        }
        PackedBlockHeader* header = RunHeader(run, i);
        MEM_Unpoison(header, kBlockHeader);
        const PackedBlockHeader copy = *header;
        MEM_Poison(header, kBlockHeader);
        const bool inUse = copy.magic == PackedBlockHeader::kMagic || copy.magic == PackedBlockHeader::kCachedMagic;
        if ((!inUse && copy.magic != 0) || copy.usable != usableSize || inUse == marked)
        {
            return false;
        }
        used += inUse;
    }
    return used == run->usedBlocks;
}

bool PackedAllocator::Validate()
{
    EnterCriticalSection(&m_lock);
    bool valid = true;
    for (AvlTree* tree : {&m_available, &m_retired})
    {
        for (AvlNode* node = tree->First(); valid && node; node = AvlTree::Next(node))
        {
            valid = ValidateChunk(ChunkOfNode(node), tree == &m_retired);
        }
    }
    for (std::uint32_t run = m_allRuns; valid && run; run = RunAt(run)->all.next)
    {
        valid = ValidateRun(RunAt(run));
    }
    LeaveCriticalSection(&m_lock);
    return valid;
}

std::uint32_t PackedAllocator::GetMaxBlockSize()
{
    return 0xFFFFFFFFu;
}

int PackedAllocator::GetErrorCategory()
{
    return m_category;
}
