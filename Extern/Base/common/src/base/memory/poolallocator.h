// Small blocks of 1 to 256 bytes in sixteen classes of 16-byte steps. Each class cuts single 4-KB pages
// into equal blocks; a page goes back to the page manager as soon as its last block is freed.
#pragma once

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "Extern/Base/common/src/base/memory/threadcache.h"

#include "platform/sync.h"

#include <cstdint>

class PageManager;

// The first 32 bytes of every pool page. Links are 32-bit: pages lie in low memory.
struct PoolPage
{
    static constexpr std::uint32_t kMagic = 0xBAAAAAAB;
    static constexpr std::uint32_t kEndMagic = 0xEAAAAAAE;

    std::uint32_t magic;
    std::uint32_t prev;
    std::uint32_t next;
    std::uint32_t freeHead; // 0 when the page is full
    std::uint32_t blockSize;
    std::uint32_t used;
    std::uint32_t capacity; // 4064 / block size
    std::uint32_t endMagic;
};
static_assert(sizeof(PoolPage) == 32);

// Written into a free block: run contiguous free blocks start here.
struct PoolFreeEntry
{
    std::uint32_t next;
    std::uint32_t run;
};
static_assert(sizeof(PoolFreeEntry) <= 8);

// A freed block also carries, after the free entry (or the thread cache's link, which takes the same first
// eight bytes), this word xored with a secret of the process and with its own address, so that a second free
// is caught in builds without the sanitizer (which go by the poison instead). Handing the block out clears it.
inline constexpr std::size_t kPoolFreedTagOffset = 8;
inline constexpr std::uint64_t kPoolFreedTag = 0xF7EEB10CDEADF7EEull;
// Tag words are read and written as they are: in the sanitizer build they sit in poisoned bytes.
using PoolTagWord [[gnu::may_alias]] = std::uint64_t;

class PoolAllocator : public Allocator, private ThreadCacheSource
{
public:
    static constexpr int kClasses = 16;
    static constexpr std::uint32_t kMaxBlockSize = 256;
    static constexpr std::uint32_t kPageSize = 4096;

    // With keepFreeMemory, every thread keeps a few free blocks of each class in front of the lock
    // (threadcache.h): a block freed there stays in use for its page until the thread gives it back.
    explicit PoolAllocator(PageManager& pages, bool keepFreeMemory = false);
    ~PoolAllocator() override;

    // A request of 0 bytes gets a 16-byte block; one above 256 bytes gets NULL. Inline: the default
    // allocator calls it without the virtual dispatch.
    void* Malloc(std::size_t size) override;
    void Free(void* block) override;
    void FreeOwned(void* block) override;
    void FreeAll() override;
    void* Realloc(void* block, std::size_t size) override;
    std::uint32_t GetMaxBlockSize() override;
    int GetErrorCategory() override;
    void* MoveTo(Allocator* target, void* block, std::size_t size) override;
    MEM_LiveCount LiveCount() override;

private:
    // Clears a block's freed tag as it is handed out.
    MEM_READS_POISONED static void MarkLive(void* block)
    {
        *reinterpret_cast<PoolTagWord*>(static_cast<char*>(block) + kPoolFreedTagOffset) = 0;
    }
    struct PageList
    {
        PoolPage* head;
        PoolPage* tail;
    };
    struct SizeClass
    {
        PageList partial;
        PageList full;
        std::uint32_t blockSize;
    };

    int TakeBlocks(int sizeClass, void** blocks, int count) override;
    void ReturnBlocks(void* const* blocks, int count) override;

    // The head of the class's partial pages, or a new page put there, exposed; NULL when the page
    // manager has none.
    PoolPage* PartialPage(SizeClass& sizeClass);
    // Takes a block from an exposed partial page of the class and hides the page; the block stays
    // poisoned.
    void* TakeBlock(SizeClass& sizeClass, PoolPage* page);
    // Puts a block back on its exposed page and hides the page; an emptied page goes back.
    void GiveBlock(PoolPage* page, void* block);
    // Malloc when this thread's magazine cannot serve.
    void* MallocSlow(std::size_t size);
    // Free when this thread's magazine is full or missing.
    void FreeSlow(void* block, std::uint32_t blockSize);
    // A poisoned block of wanted (1 to 256) bytes, or NULL.
    void* MallocLocked(std::size_t wanted);
    // The block size of a live block of this allocator, read without the lock; any other address is
    // fatal.
    std::uint32_t CheckedBlockSize(void* block);
    // As CheckedBlockSize, for an address on a page that the owner table gives to this allocator.
    std::uint32_t OwnedBlockSize(void* block);
    // Free once the block is checked.
    void FreeChecked(void* block, std::uint32_t blockSize);

    SizeClass m_classes[kClasses];
    PageManager& m_pages;
    // kPoolFreedTag keyed with the process's secret.
    const std::uint64_t m_tagKey;
    int m_category;
    CRITICAL_SECTION m_lock;
    ThreadCache m_cache;
    MEM_LiveCounter m_live;
};

inline void* PoolAllocator::Malloc(std::size_t size)
{
    // The common case, with nothing to save and nothing to call: a block from this thread's magazine.
    if (size - 1 < kMaxBlockSize)
    {
        if (void* block = m_cache.Pop<ThreadCache::kPoolBlocks>((size - 1) / 16))
        {
            MarkLive(block);
            MEM_Unpoison(block, size);
            return block;
        }
    }
    return MallocSlow(size);
}
