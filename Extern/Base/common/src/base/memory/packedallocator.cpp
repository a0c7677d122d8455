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
constexpr int kCachedClasses = 32;

constexpr std::uint32_t ClassSize(int sizeClass)
{
    return (64u << (sizeClass / 4)) * static_cast<std::uint32_t>(5 + sizeClass % 4);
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

// A thread keeps up to 16 blocks of a class and at most 128 KB of them (2 blocks of the largest
// classes), about 2 MB in all at worst; an empty magazine takes a quarter of its capacity at once.
constexpr std::uint32_t kClassBytes = 0x20000;
constexpr std::array<ThreadCache::ClassLimits, kCachedClasses> kCacheLimits = []
{
    std::array<ThreadCache::ClassLimits, kCachedClasses> limits{};
    for (int i = 0; i < kCachedClasses; ++i)
    {
        const std::uint32_t blocks = kClassBytes / ClassSize(i);
        const std::uint32_t capacity = blocks > 16 ? 16 : blocks;
        limits[i] = {static_cast<std::uint16_t>(capacity),
                     static_cast<std::uint16_t>(capacity / 4 ? capacity / 4 : 1)};
    }
    return limits;
}();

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
    : m_retireThreshold(retireThreshold), m_keepSpare(keepFreeMemory), m_pages(pages),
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
        void* block = m_cache.Pop<ThreadCache::kPackedBlocks>(sizeClass);
        if (block || (block = m_cache.Take(sizeClass)))
        {
            auto* header = static_cast<PackedBlockHeader*>(block) - 1;
            MEM_Unpoison(header, kBlockHeader);
            header->magic = PackedBlockHeader::kMagic;
            m_live.Add(1, header->usable);
            MEM_Poison(header, kBlockHeader);
            MEM_Unpoison(block, size);
            return block;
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

PackedBlockHeader* PackedAllocator::CheckedHeader(void* block, PackedChunk** chunk)
{
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const PageOwnerEntry* entry = m_pages.Entry(block);
    auto* header = static_cast<PackedBlockHeader*>(block) - 1;
    // Checked against the owner table, without reading the chunk's header a few pages away: the block
    // follows the chunk header and ends inside the same run of pages.
    bool valid = entry && entry->owner == this && entry->State() == MEM_kPageInUse && address % 16 == 0;
    if (valid)
    {
        *chunk = static_cast<PackedChunk*>(m_pages.PageAddress(entry->FirstPage()));
        valid = reinterpret_cast<char*>(header) >= reinterpret_cast<char*>(*chunk + 1);
    }
    if (valid)
    {
        MEM_Unpoison(header, kBlockHeader);
        valid = header->magic == PackedBlockHeader::kMagic;
    }
    if (valid)
    {
        const PageOwnerEntry* last = m_pages.Entry(static_cast<char*>(block) + header->usable - 1);
        valid = last && last->owner == this && last->firstPageAndState == entry->firstPageAndState;
    }
    if (!valid)
    {
        BASE_FatalError(MEM_GetMemoryCategory(), "packedallocator", __LINE__,
                        "PackedAllocator::Free(): Invalid or already freed block at address: 0x%08llX",
                        static_cast<unsigned long long>(address));
    }
    return header;
}

int PackedAllocator::TakeBlocks(int sizeClass, void** blocks, int count)
{
    const std::uint32_t size = ClassSize(sizeClass);
    int taken = 0;
    EnterCriticalSection(&m_lock);
    while (taken < count)
    {
        void* block = MallocLocked(size);
        if (!block)
        {
            break;
        }
        auto* header = static_cast<PackedBlockHeader*>(block) - 1;
        MEM_Unpoison(header, kBlockHeader);
        header->magic = PackedBlockHeader::kCachedMagic;
        MEM_Poison(header, kBlockHeader + header->usable);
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
    if (!block)
    {
        return;
    }
    // The block's header and the owner table: no lock needed to check them.
    PackedChunk* chunk;
    PackedBlockHeader* header = CheckedHeader(block, &chunk);
    const std::uint32_t usable = header->usable;
    m_live.Add(-1, -std::int64_t{usable});
    const int sizeClass = UsableClass(usable);
    if (sizeClass >= 0 &&
        (m_cache.Push<ThreadCache::kPackedBlocks>(sizeClass, block) || m_cache.Give(sizeClass, block)))
    {
        // Marked and poisoned: a second free, or a write after the free, is caught as for a free block.
        header->magic = PackedBlockHeader::kCachedMagic;
        MEM_Poison(header, kBlockHeader + usable);
        return;
    }
    MEM_Poison(header, kBlockHeader);
    EnterCriticalSection(&m_lock);
    FreeLocked(block);
    LeaveCriticalSection(&m_lock);
}

void PackedAllocator::FreeLocked(void* block)
{
    PackedChunk* chunk;
    PackedBlockHeader* header = CheckedHeader(block, &chunk);
    const bool wasRetired = chunk->inRetiredTree;
    const std::uint32_t oldKey = chunk->largestFree;
    const std::uint32_t length = header->usable + kBlockHeader;
    // A second free of this address then fails the magic check.
    header->magic = 0;
    chunk->freeBytes.Insert(header, length);
    --chunk->usedBlocks;

    if (chunk->usedBlocks == 0)
    {
        if (!m_keepSpare || chunk->pageCount > kLargeChunkPages)
        {
            ReleaseChunk(chunk);
            return;
        }
        // Keep the larger of this chunk and the spare: it serves more requests.
        if (m_spare && m_spare->pageCount >= chunk->pageCount)
        {
            ReleaseChunk(chunk);
            return;
        }
        if (m_spare)
        {
            ReleaseChunk(m_spare);
        }
        m_spare = chunk;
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
    PackedChunk* chunk;
    PackedBlockHeader* header = CheckedHeader(block, &chunk);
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
    PackedChunk* chunk;
    PackedBlockHeader* header = CheckedHeader(block, &chunk);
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
    return m_live.Get();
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
    m_spare = nullptr;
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
