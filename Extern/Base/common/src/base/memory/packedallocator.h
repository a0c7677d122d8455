// Blocks of any size, placed by best fit in chunks of at least four pages. Chunks are ordered by their
// largest free range; those that can no longer serve ordinary requests are set aside until frees make
// them useful again, and an empty chunk goes back to the page manager at once.
#pragma once

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "Extern/Base/common/src/base/memory/freerangeindex.h"
#include "Extern/Base/common/src/base/memory/threadcache.h"

#include "platform/sync.h"

#include <cstdint>

class PageManager;

// At the start of a chunk's first page.
struct PackedChunk
{
    static constexpr std::uint32_t kMagic = 0xBAAAAAAB;
    static constexpr std::uint32_t kEndMagic = 0xEAAAAAAE;

    std::uint32_t magic;
    AvlNode node;             // item: the largest free range, the chunk's key
    FreeRangeIndex freeBytes; // unit 1
    std::uint32_t largestFree;
    std::uint32_t usedBlocks;
    std::uint32_t pageCount;
    std::uint32_t endMagic;
    std::uint8_t inRetiredTree;
    std::uint8_t unused[19];
};
static_assert(sizeof(PackedChunk) == 128);

// Just before every block.
struct PackedBlockHeader
{
    static constexpr std::uint32_t kMagic = 0xB123456B;
    // A block kept free in a thread's cache: still in use for its chunk, but not the caller's.
    static constexpr std::uint32_t kCachedMagic = 0xB123456C;

    std::uint32_t magic;
    std::uint32_t usable; // block length - 16
    std::uint32_t unused[2];
};
static_assert(sizeof(PackedBlockHeader) == 16);

class PackedAllocator : public Allocator, private ThreadCacheSource
{
public:
    // Requests above this are refused before any rounding.
    static constexpr std::size_t kMaxRequest = 0xFFFF0000u;
    // A chunk of more pages than this leaves the search as soon as it holds a block.
    static constexpr std::uint32_t kLargeChunkPages = 25;
    // Requests the thread caches serve: above the pool's sizes, up to 64 KB.
    static constexpr std::size_t kSmallestCached = 257;
    static constexpr std::size_t kLargestCached = 0x10000;

    // With keepFreeMemory, the allocator keeps free memory for the next requests:
    //  - the last chunk of at most kLargeChunkPages pages to become empty stays (the larger one when a
    //    second empties) instead of going back at once;
    //  - every thread keeps freed blocks of 257 B to 64 KB in front of the lock (threadcache.h). Such
    //    requests are rounded up to one of 32 sizes, four for each doubling, so that freed blocks fit
    //    later requests: the price is up to a quarter more bytes for those blocks.
    PackedAllocator(const char* name, std::uint32_t retireThreshold, PageManager& pages,
                    bool keepFreeMemory = false);
    ~PackedAllocator() override;

    void* Malloc(std::size_t size) override;
    void Free(void* block) override;
    void FreeAll() override;
    void* Realloc(void* block, std::size_t size) override;
    // Walks every chunk: blocks and free ranges tile it, keys match, each chunk sits in the right tree.
    bool Validate() override;
    std::uint32_t GetMaxBlockSize() override;
    int GetErrorCategory() override;
    // Throws cvn::MemoryException where Realloc answers NULL.
    void* ReallocDbg(void* block, std::size_t size, std::uint32_t extra, const char* file, int line) override;
    void* MoveTo(Allocator* target, void* block, std::size_t size) override;
    MEM_LiveCount LiveCount() override;

private:
    int TakeBlocks(int sizeClass, void** blocks, int count) override;
    void ReturnBlocks(void* const* blocks, int count) override;

    bool IsRetired(const PackedChunk* chunk, std::uint32_t key) const;
    void* MallocLocked(std::size_t size);
    void FreeLocked(void* block);
    PackedChunk* NewChunk(std::uint64_t length);
    void SetKey(PackedChunk* chunk, std::uint32_t key, bool retired);
    // The block's header, readable; anything but a live block of this allocator is fatal.
    PackedBlockHeader* CheckedHeader(void* block, PackedChunk** chunk);
    bool ValidateChunk(PackedChunk* chunk, bool retired);
    // Takes an empty chunk out of its tree and gives its pages back.
    void ReleaseChunk(PackedChunk* chunk);

    AvlTree m_available;
    AvlTree m_retired;
    std::uint32_t m_retireThreshold;
    bool m_keepSpare;
    PackedChunk* m_spare = nullptr; // an empty chunk kept in the available tree
    PageManager& m_pages;
    int m_category;
    CRITICAL_SECTION m_lock;
    ThreadCache m_cache;
    MEM_LiveCounter m_live;
};
