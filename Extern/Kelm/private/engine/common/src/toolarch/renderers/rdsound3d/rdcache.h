// The renderer's cache of buffer pairs that voices gave back, newest first by the frame they came back,
// so that a sample played again soon needs no new buffers.
#pragma once

#include <cstdint>

struct SndHwSample;
struct SndResource;

struct SndCacheNode
{
    SndCacheNode* next;
    SndCacheNode* previous;
    SndHwSample* pair;
};

struct SndBufferCache
{
    std::int32_t enabled;
    std::uint32_t capacity;
    std::uint32_t held;
    SndCacheNode* head;
    SndCacheNode* tail;
    std::int32_t count;

    // A pair fits when the cache is on and the pair takes at most half of it.
    bool Cacheable(const SndHwSample* pair) const;
    // Makes room by destroying the oldest pairs, then inserts the stamped pair in stamp order.
    void Insert(SndHwSample* pair);
    // Takes out the newest pair of the resource, or null.
    SndHwSample* Take(const SndResource* resource);
    // Destroys every pair of the resource.
    void Drop(const SndResource* resource);
    // Destroys every pair.
    void Clear();

private:
    void Unlink(SndCacheNode* node);
};

// Out of memory raises cvn::MemoryException, as every library allocation does.
SndBufferCache* SND_CreateBufferCache(std::uint32_t capacity);
void SND_DestroyBufferCache(SndBufferCache* cache);
