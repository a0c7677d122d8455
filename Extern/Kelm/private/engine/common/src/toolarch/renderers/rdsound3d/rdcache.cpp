/*
 * Keeps idle buffer pairs in a doubly linked list ordered by stamp, newest at the head, with their
 * total size in held. The cache owns a pair while it is linked; Take hands it back to the caller,
 * while eviction, Drop and Clear destroy it. Callers should ask Cacheable before Insert, which
 * does not check the switch or the size limit itself.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdcache.h"

#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/hwsamplejob.h"

bool SndBufferCache::Cacheable(const SndHwSample* pair) const
{
    return enabled && pair->size <= capacity / 2;
}

// A missing neighbour means the node is at an end, so head or tail moves instead. The pair's size
// is read here, so callers destroy the pair only afterwards.
void SndBufferCache::Unlink(SndCacheNode* node)
{
    (node->previous != nullptr ? node->previous->next : head) = node->next;
    (node->next != nullptr ? node->next->previous : tail) = node->previous;
    --count;
    held -= node->pair->size;
    SND_fn_vFreeSnd(node);
}

void SndBufferCache::Insert(SndHwSample* pair)
{
    // The unsigned subtraction needs held to stay within capacity. With capacity 1000, 900 held
    // and a pair of 300, evicting a tail of 250 leaves 350 free and the loop stops.
    while (tail != nullptr && capacity - held < pair->size)
    {
        SndHwSample* oldest = tail->pair;
        Unlink(tail);
        SND_DestroyHwSample(oldest);
    }
    SndCacheNode* after = head;
    // Among equal stamps the new pair goes first, so Take finds it before the others.
    while (after != nullptr && after->pair->stamp > pair->stamp)
    {
        after = after->next;
    }
    auto* node = static_cast<SndCacheNode*>(SND_fn_pvMallocSnd(sizeof(SndCacheNode)));
    *node = {after, after != nullptr ? after->previous : tail, pair};
    (node->previous != nullptr ? node->previous->next : head) = node;
    (after != nullptr ? after->previous : tail) = node;
    ++count;
    held += pair->size;
}

SndHwSample* SndBufferCache::Take(const SndResource* resource)
{
    for (SndCacheNode* node = head; node != nullptr; node = node->next)
    {
        if (node->pair->resource == resource)
        {
            SndHwSample* pair = node->pair;
            Unlink(node);
            return pair;
        }
    }
    return nullptr;
}

void SndBufferCache::Drop(const SndResource* resource)
{
    while (SndHwSample* pair = Take(resource))
    {
        SND_DestroyHwSample(pair);
    }
}

void SndBufferCache::Clear()
{
    while (head != nullptr)
    {
        SndHwSample* pair = head->pair;
        Unlink(head);
        SND_DestroyHwSample(pair);
    }
}

SndBufferCache* SND_CreateBufferCache(std::uint32_t capacity)
{
    auto* cache = static_cast<SndBufferCache*>(SND_fn_pvMallocSnd(sizeof(SndBufferCache)));
    *cache = SndBufferCache{1, capacity, 0, nullptr, nullptr, 0};
    return cache;
}

void SND_DestroyBufferCache(SndBufferCache* cache)
{
    if (cache != nullptr)
    {
        cache->Clear();
        SND_fn_vFreeSnd(cache);
    }
}
