// The shared cache of file blocks: a fixed set of equal blocks in one 64-byte-aligned buffer, found by
// {file, block index}, reference-counted, and reused least recently used first.
#pragma once

#include "Extern/Base/common/src/base/defaultallocated.h"

#include "platform/sync.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace cvn
{
struct CacheBlock
{
    std::uintptr_t fileKey;   // the address of the file object that owns the data
    std::uint32_t blockIndex; // position in the file / block size
    std::uint8_t* data;
    std::uint32_t refCount;
    std::uint32_t validBytes; // how many bytes the read returned

    // Usage list (least recently used first) and whether the map holds the block under its key.
    CacheBlock* previous;
    CacheBlock* next;
    bool mapped;
};

class DiskCache : public DefaultAllocated
{
public:
    static DiskCache* GetInstance();

    DiskCache();
    ~DiskCache();
    DiskCache(const DiskCache&) = delete;
    DiskCache& operator=(const DiskCache&) = delete;

    // Frees every block and the buffer, then builds totalSize / blockSize blocks (none when either is 0).
    void Configure(std::uint32_t totalSize, std::uint32_t blockSize);
    std::uint32_t GetBlockSize();
    std::uint32_t GetTotalSize();

    // The cached block, referenced once more; NULL when the key is not cached.
    CacheBlock* Find(const void* file, std::uint32_t index);
    // The cached block, or the least recently used unreferenced block given the key (its data not read
    // yet); referenced once more. NULL when every block is referenced.
    CacheBlock* Acquire(const void* file, std::uint32_t index);
    // A block whose last reference goes sets every event registered below.
    void Release(CacheBlock* block);
    // Takes the block's key out of the map: its data is not to be found again (a failed read).
    void Forget(CacheBlock* block);
    // Takes every block of the file out of the map; the blocks keep their references and are reused later.
    void InvalidateFile(const void* file);

    // Some block is referenced by no one: an Acquire would find one.
    bool HasUnreferencedBlock();
    // Events of readers asleep for want of a block; one registered twice is listed twice.
    void AddReleaseWaiter(HANDLE event);
    void RemoveReleaseWaiter(HANDLE event);

private:
    using Key = std::pair<std::uintptr_t, std::uint32_t>;

    void FreeAll();
    void Unlink(CacheBlock* block);
    void Append(CacheBlock* block);
    void Unmap(CacheBlock* block);
    CacheBlock* Reference(CacheBlock* block);

    CRITICAL_SECTION m_lock;
    std::uint32_t m_blockSize = 0;
    std::uint32_t m_totalSize = 0;
    CacheBlock* m_blocks = nullptr;
    std::uint32_t m_blockCount = 0;
    std::uint32_t m_referencedCount = 0;
    CacheBlock* m_first = nullptr;
    CacheBlock* m_last = nullptr;
    std::map<Key, CacheBlock*> m_map;
    std::vector<HANDLE> m_releaseWaiters;
    std::uint8_t* m_buffer = nullptr;
};
} // namespace cvn
