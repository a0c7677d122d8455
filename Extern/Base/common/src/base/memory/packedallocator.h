// Blocks of any size, placed by best fit in chunks of at least four pages. Chunks are ordered by their
// largest free range; those that can no longer serve ordinary requests are set aside until frees make
// them useful again, and an empty chunk goes back to the page manager at once. An allocator that keeps
// free memory serves its cached sizes (257 B to 64 KB) from class runs instead: runs of pages cut into
// equal blocks of one size, taken and given back in constant time, without searching or merging.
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

// Where a class run's two lists link it: 32-bit addresses of the runs before and after, 0 for none.
struct PackedRunLinks
{
    std::uint32_t prev;
    std::uint32_t next;
};

// At the start of a class run's first page, as large as a chunk's header, so that a block's header lies
// past the first 128 bytes of either. Blocks (header and usable bytes) follow one after the other; those
// cut and given back are marked in the run's free map, those never cut lie past `carved`. The map lives
// here, beside the counts a take or a give changes anyway: a take reads no free block to find the next.
struct PackedRun
{
    static constexpr std::uint32_t kMagic = 0xBAAAAAAD;
    static constexpr std::uint32_t kEndMagic = 0xEAAAAAAD;
    static constexpr std::uint32_t kMapWords = 8;

    std::uint32_t magic;
    PackedRunLinks all;     // every run of the allocator
    PackedRunLinks partial; // the runs of its class with a block to give
    std::uint32_t carved;   // blocks cut from the front so far
    std::uint32_t capacity; // at most 32 x kMapWords
    std::uint32_t usedBlocks;
    std::uint32_t blockLength; // the class size + 16
    std::uint32_t pageCount;
    std::uint32_t endMagic;
    std::uint8_t sizeClass;
    std::uint8_t inPartial;
    std::uint8_t unused[2];
    std::uint32_t freeMap[kMapWords]; // bit i % 32 of word i / 32: block i, cut and given back, is free
    std::uint8_t unused2[48];
};
static_assert(sizeof(PackedRun) == sizeof(PackedChunk));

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
    static constexpr int kCachedClasses = 32;

    // With keepFreeMemory, the allocator keeps free memory for the next requests:
    //  - requests of 257 B to 64 KB are rounded up to one of 32 sizes, four for each doubling, and served
    //    from class runs of that size, so that freed blocks fit later requests: the price is up to a
    //    quarter more bytes for those blocks, and the free room of each class's runs;
    //  - every thread keeps freed blocks of those sizes in front of the lock (threadcache.h).
    //  The one empty chunk or class run kept is the larger of the last two to empty, of at most
    //  kLargeChunkPages pages.
    PackedAllocator(const char* name, std::uint32_t retireThreshold, PageManager& pages,
                    bool keepFreeMemory = false);
    ~PackedAllocator() override;

    void* Malloc(std::size_t size) override;
    void Free(void* block) override;
    void FreeOwned(void* block) override;
    void FreeAll() override;
    void* Realloc(void* block, std::size_t size) override;
    // Walks every chunk: blocks and free ranges tile it, keys match, each chunk sits in the right tree;
    // and every class run: its blocks, free list, counts and lists agree.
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
    // A block of the class from a magazine made the caller's: its header marked in use.
    void* HandOut(void* block, std::size_t size, int sizeClass);
    // Malloc when this thread's cache holds no block of the size: a refill, else a block under the lock.
    // Kept out of Malloc, so that a cache hit saves no registers.
    [[gnu::noinline]] void* MallocUncached(std::size_t size);
    void* MallocLocked(std::size_t size);
    void FreeLocked(void* block);
    PackedChunk* NewChunk(std::uint64_t length);
    void SetKey(PackedChunk* chunk, std::uint32_t key, bool retired);
    // The block's header, readable, and the first page of its chunk or run; anything but a live block
    // of this allocator is fatal.
    PackedBlockHeader* CheckedHeader(void* block, void** first);
    bool ValidateChunk(PackedChunk* chunk, bool retired);
    // Takes an empty chunk out of its tree and gives its pages back.
    void ReleaseChunk(PackedChunk* chunk);

    // A block of the class from its runs (a new run when none has room), its header poisoned; NULL when
    // the page manager has no pages for a run.
    void* RunBlock(int sizeClass);
    PackedRun* NewRun(int sizeClass);
    void FreeRunBlock(PackedRun* run, PackedBlockHeader* header);
    // Takes a run out of its lists and gives its pages back.
    void ReleaseRun(PackedRun* run);
    bool ValidateRun(PackedRun* run);
    // Whether an emptied chunk or run (first page first, pages long) stays as the spare; the spare it
    // replaces goes back.
    bool KeptAsSpare(void* first, std::uint32_t pages);

    AvlTree m_available;
    AvlTree m_retired;
    std::uint32_t m_retireThreshold;
    bool m_keepFree;
    void* m_spare = nullptr; // an empty chunk kept in the available tree, or an empty run in its lists
    std::uint32_t m_partialRuns[kCachedClasses] = {}; // list heads, 32-bit addresses
    std::uint32_t m_allRuns = 0;
    PageManager& m_pages;
    int m_category;
    CRITICAL_SECTION m_lock;
    ThreadCache m_cache;
    MEM_LiveCounter m_live;
};
