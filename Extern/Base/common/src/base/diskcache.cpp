/*
 * Hands out fixed-size blocks of file data that readers share under reference counts. A reader
 * gets a block from Find or Acquire, fills it when Acquire has just given it a new key, and
 * returns it with Release. One lock guards the map, the usage list and the counts; the private
 * helpers do not take it and rely on their caller. The list holds every block, while the map holds
 * just those that may be found by key. Configure frees the block records too, so no caller may
 * keep a CacheBlock pointer across it.
 */
#include "Extern/Base/common/src/base/diskcache.h"

#include "Extern/Base/common/src/base/singleton.h"

#include <algorithm>

namespace
{
constexpr std::uintptr_t kAlignment = 64;

cvn::DiskCache* CreateCache()
{
    return new cvn::DiskCache;
}

void DestroyCache(cvn::DiskCache* cache)
{
    delete cache;
}

std::uintptr_t KeyOf(const void* file)
{
    // The address alone identifies the file, so its blocks must be invalidated before another file
    // object can occupy that address and find the old data.
    return reinterpret_cast<std::uintptr_t>(file);
}
} // namespace

namespace cvn
{
DiskCache* DiskCache::GetInstance()
{
    return SingletonHolder<DiskCache>::Get("cvn::DiskCache", &CreateCache, &DestroyCache);
}

DiskCache::DiskCache()
{
    InitializeCriticalSection(&m_lock);
}

DiskCache::~DiskCache()
{
    // Zero sizes free everything and allocate nothing. Configure takes the lock, so the lock is
    // deleted last.
    Configure(0, 0);
    DeleteCriticalSection(&m_lock);
}

void DiskCache::FreeAll()
{
    // The map and the list point into m_blocks, so they are emptied together with it.
    m_map.clear();
    MEM_Free(m_blocks);
    MEM_Free(m_buffer);
    m_blocks = nullptr;
    m_buffer = nullptr;
    m_blockCount = 0;
    m_referencedCount = 0;
    m_first = nullptr;
    m_last = nullptr;
}

void DiskCache::Configure(std::uint32_t totalSize, std::uint32_t blockSize)
{
    EnterCriticalSection(&m_lock);
    m_totalSize = totalSize;
    m_blockSize = blockSize;
    FreeAll();
    // The test keeps a zero block size out of the division. A remainder is dropped: 1000 bytes in
    // blocks of 300 give three blocks.
    const std::uint32_t count = blockSize ? totalSize / blockSize : 0;
    if (count)
    {
        try
        {
            Allocator* allocator = MEM_GetDefaultAllocator();
            m_buffer = static_cast<std::uint8_t*>(
                allocator->MallocOrThrow(std::size_t{count} * blockSize + kAlignment));
            m_blocks = static_cast<CacheBlock*>(allocator->MallocOrThrow(sizeof(CacheBlock) * count));
        }
        catch (...)
        {
            // The buffer may already be allocated when the second allocation throws. The lock has
            // no guard object, so it is released by hand before the rethrow.
            FreeAll();
            LeaveCriticalSection(&m_lock);
            throw;
        }
        m_blockCount = count;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            // Each start is moved up to a multiple of 64, which the spare bytes make room for:
            // with 4096-byte blocks and the buffer at 4112, the blocks start at 4160, 8256 and so
            // on.
            const std::uintptr_t start =
                reinterpret_cast<std::uintptr_t>(m_buffer) + std::size_t{i} * blockSize;
            CacheBlock* block = &m_blocks[i];
            *block = CacheBlock{
                0,       0,    reinterpret_cast<std::uint8_t*>((start + kAlignment - 1) & ~(kAlignment - 1)),
                0,       0,    nullptr,
                nullptr, false};
            Append(block);
        }
    }
    LeaveCriticalSection(&m_lock);
}

std::uint32_t DiskCache::GetBlockSize()
{
    EnterCriticalSection(&m_lock);
    const std::uint32_t size = m_blockSize;
    LeaveCriticalSection(&m_lock);
    return size;
}

std::uint32_t DiskCache::GetTotalSize()
{
    EnterCriticalSection(&m_lock);
    const std::uint32_t size = m_totalSize;
    LeaveCriticalSection(&m_lock);
    return size;
}

void DiskCache::Unlink(CacheBlock* block)
{
    (block->previous ? block->previous->next : m_first) = block->next;
    (block->next ? block->next->previous : m_last) = block->previous;
    block->previous = nullptr;
    block->next = nullptr;
}

void DiskCache::Append(CacheBlock* block)
{
    block->previous = m_last;
    block->next = nullptr;
    (m_last ? m_last->next : m_first) = block;
    m_last = block;
}

void DiskCache::Unmap(CacheBlock* block)
{
    if (block->mapped)
    {
        m_map.erase(Key{block->fileKey, block->blockIndex});
        block->mapped = false;
    }
}

CacheBlock* DiskCache::Reference(CacheBlock* block)
{
    // The end of the list is the most recently used place. The counter below counts blocks, not
    // references, so only the step from 0 to 1 raises it.
    Unlink(block);
    Append(block);
    if (block->refCount++ == 0)
    {
        ++m_referencedCount;
    }
    return block;
}

CacheBlock* DiskCache::Find(const void* file, std::uint32_t index)
{
    EnterCriticalSection(&m_lock);
    const auto found = m_map.find(Key{KeyOf(file), index});
    CacheBlock* block = found == m_map.end() ? nullptr : Reference(found->second);
    LeaveCriticalSection(&m_lock);
    return block;
}

CacheBlock* DiskCache::Acquire(const void* file, std::uint32_t index)
{
    const Key key{KeyOf(file), index};
    EnterCriticalSection(&m_lock);
    const auto found = m_map.find(key);
    CacheBlock* block = found == m_map.end() ? nullptr : found->second;
    if (!block)
    {
        // The scan starts at the least recently used end: with A, B, C in the list and A
        // referenced, B is taken. If it runs off the end, nothing has been changed.
        block = m_first;
        while (block && block->refCount != 0)
        {
            block = block->next;
        }
        if (block)
        {
            // A block whose file was invalidated keeps its old key but is no longer in the map; a new block
            // may hold that key by now, so only a mapped block takes its key out.
            Unmap(block);
            block->fileKey = key.first;
            block->blockIndex = key.second;
            // The buffer still holds the previous key's bytes, so none count as valid for the new
            // one.
            block->validBytes = 0;
            m_map.emplace(key, block);
            block->mapped = true;
        }
    }
    if (block)
    {
        Reference(block);
    }
    LeaveCriticalSection(&m_lock);
    return block;
}

void DiskCache::Release(CacheBlock* block)
{
    EnterCriticalSection(&m_lock);
    // A count of zero stays zero instead of wrapping around. The block keeps its data and map
    // entry, so a later Find can still return it.
    if (block->refCount && --block->refCount == 0)
    {
        --m_referencedCount;
        for (HANDLE event : m_releaseWaiters)
        {
            SetEvent(event);
        }
    }
    LeaveCriticalSection(&m_lock);
}

void DiskCache::Forget(CacheBlock* block)
{
    EnterCriticalSection(&m_lock);
    Unmap(block);
    LeaveCriticalSection(&m_lock);
}

void DiskCache::InvalidateFile(const void* file)
{
    const std::uintptr_t key = KeyOf(file);
    EnterCriticalSection(&m_lock);
    // Keys sort by file and then by index, so the file's blocks form one run starting at index 0.
    // The loop header does not advance because erase returns the next entry.
    for (auto it = m_map.lower_bound(Key{key, 0}); it != m_map.end() && it->first.first == key;)
    {
        it->second->mapped = false;
        it = m_map.erase(it);
    }
    LeaveCriticalSection(&m_lock);
}

bool DiskCache::HasUnreferencedBlock()
{
    EnterCriticalSection(&m_lock);
    // With no blocks configured this is 0 < 0, so false. The answer may be out of date once the
    // lock is released.
    const bool free = m_referencedCount < m_blockCount;
    LeaveCriticalSection(&m_lock);
    return free;
}

void DiskCache::AddReleaseWaiter(HANDLE event)
{
    EnterCriticalSection(&m_lock);
    m_releaseWaiters.push_back(event);
    LeaveCriticalSection(&m_lock);
}

void DiskCache::RemoveReleaseWaiter(HANDLE event)
{
    EnterCriticalSection(&m_lock);
    // Removes one entry, so each registration needs its own removal.
    const auto found = std::find(m_releaseWaiters.begin(), m_releaseWaiters.end(), event);
    if (found != m_releaseWaiters.end())
    {
        m_releaseWaiters.erase(found);
    }
    LeaveCriticalSection(&m_lock);
}
} // namespace cvn
