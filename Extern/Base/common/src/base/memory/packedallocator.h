// Blocks of any size, placed by best fit in chunks of at least four pages. Chunks are ordered by their
// largest free range; those that can no longer serve ordinary requests are set aside until frees make
// them useful again, and an empty chunk goes back to the page manager at once.
#pragma once

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "Extern/Base/common/src/base/memory/freerangeindex.h"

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

    std::uint32_t magic;
    std::uint32_t usable; // block length - 16
    std::uint32_t unused[2];
};
static_assert(sizeof(PackedBlockHeader) == 16);

class PackedAllocator : public Allocator
{
public:
    // Requests above this are refused before any rounding.
    static constexpr std::size_t kMaxRequest = 0xFFFF0000u;
    // A chunk of more pages than this leaves the search as soon as it holds a block.
    static constexpr std::uint32_t kLargeChunkPages = 25;

    PackedAllocator(const char* name, std::uint32_t retireThreshold, PageManager& pages);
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

private:
    bool IsRetired(const PackedChunk* chunk, std::uint32_t key) const;
    void* MallocLocked(std::size_t size);
    void FreeLocked(void* block);
    PackedChunk* NewChunk(std::uint64_t length);
    void SetKey(PackedChunk* chunk, std::uint32_t key, bool retired);
    // The block's header, readable; anything but a live block of this allocator is fatal.
    PackedBlockHeader* CheckedHeader(void* block, PackedChunk** chunk);
    bool ValidateChunk(PackedChunk* chunk, bool retired);

    AvlTree m_available;
    AvlTree m_retired;
    std::uint32_t m_retireThreshold;
    PageManager& m_pages;
    int m_category;
    CRITICAL_SECTION m_lock;
};
