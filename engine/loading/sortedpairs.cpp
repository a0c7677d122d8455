/*
 * Keeps key and value pairs in one growable array and finds them by binary search. An insert
 * normally puts a pair at its sorted place; with the calling thread's sorted-insert mode off it
 * appends instead, and the array may be out of order until LOA_SortPairs has run. Searching and
 * removing rely on the order, so they must not come between such appends and the sort.
 */
#include "engine/loading/sortedpairs.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cstring>

namespace
{
// Per thread, so that a bulk load on one thread cannot turn another thread's inserts into appends.
thread_local bool t_sortedInsert = true;

// Index of the first pair whose key is not below the key.
std::uint32_t LowerBound(std::uint32_t key, const LOA_SortedPairs* pairs)
{
    // With keys 10, 20 and 30 the result is 1 for 20, 2 for 25 and 3, the count, for 40, so
    // callers check the index before they read a key there.
    const LOA_SortedPair* begin = pairs->pairs;
    const LOA_SortedPair* at = std::lower_bound(
        begin, begin + pairs->count, key, [](const LOA_SortedPair& pair, std::uint32_t k) { return pair.key < k; });
    return static_cast<std::uint32_t>(at - begin);
}

void Grow(LOA_SortedPairs* pairs)
{
    // An increment of 0 would never make room.
    const std::uint64_t capacity = std::uint64_t{pairs->capacity} + std::max<std::uint32_t>(pairs->increment, 1);
    if (capacity > UINT32_MAX)
    {
        throw cvn::MemoryException("There is not enough memory!");
    }
    const std::size_t bytes = static_cast<std::size_t>(capacity) * sizeof(LOA_SortedPair);
    Allocator* allocator = MEM_GetDefaultAllocator();
    void* grown = pairs->pairs ? allocator->ReallocOrThrow(pairs->pairs, bytes) : allocator->MallocOrThrow(bytes);
    // The fields change only once the allocation has succeeded, so a throw leaves pointer and
    // capacity as they were.
    pairs->pairs = static_cast<LOA_SortedPair*>(grown);
    pairs->capacity = static_cast<std::uint32_t>(capacity);
}
} // namespace

void LOA_InitSortedPairs(LOA_SortedPairs* pairs, std::uint32_t n)
{
    // An array already in use has to go through LOA_FreeSortedPairs first: its pointer is
    // overwritten here, not freed.
    pairs->count = 0;
    pairs->capacity = n;
    pairs->increment = n;
    pairs->pairs = n > 0 ? static_cast<LOA_SortedPair*>(
                               MEM_GetDefaultAllocator()->MallocOrThrow(std::size_t{n} * sizeof(LOA_SortedPair)))
                         : nullptr;
}

void LOA_InsertSortedPair(std::uint32_t key, std::uint32_t value, LOA_SortedPairs* pairs)
{
    std::uint32_t at = pairs->count;
    if (t_sortedInsert)
    {
        at = LowerBound(key, pairs);
        if (at < pairs->count && pairs->pairs[at].key == key)
        {
            pairs->pairs[at].value = value;
            return;
        }
    }
    if (pairs->count == pairs->capacity)
    {
        Grow(pairs);
    }
    std::memmove(pairs->pairs + at + 1, pairs->pairs + at, (pairs->count - at) * sizeof(LOA_SortedPair));
    pairs->pairs[at] = {key, value};
    ++pairs->count;
}

std::uint32_t LOA_SearchSortedPairs(std::uint32_t key, const LOA_SortedPairs* pairs)
{
    const std::uint32_t at = LowerBound(key, pairs);
    // A stored value of LOA_kNone cannot be told from an absent key.
    return at < pairs->count && pairs->pairs[at].key == key ? pairs->pairs[at].value : LOA_kNone;
}

std::uint32_t LOA_RemoveSortedPair(std::uint32_t key, LOA_SortedPairs* pairs, std::uint32_t* outValue)
{
    *outValue = 0;
    if (pairs->count == 0)
    {
        return 0;
    }
    const std::uint32_t at = LowerBound(key, pairs);
    if (at == pairs->count || pairs->pairs[at].key != key)
    {
        return LOA_kNone;
    }
    *outValue = pairs->pairs[at].value;
    std::memmove(pairs->pairs + at, pairs->pairs + at + 1, (pairs->count - at - 1) * sizeof(LOA_SortedPair));
    --pairs->count;
    return 1;
}

void LOA_SortPairs(LOA_SortedPairs* pairs)
{
    LOA_SortedPair* begin = pairs->pairs;
    LOA_SortedPair* end = begin + pairs->count;
    // Stable, so that of several pairs with one key the one appended last wins, as an insert would have.
    std::stable_sort(begin, end, [](const LOA_SortedPair& a, const LOA_SortedPair& b) { return a.key < b.key; });
    LOA_SortedPair* kept = begin;
    // Pairs (5, 1), (3, 2), (5, 3) sort to (3, 2), (5, 1), (5, 3); the first 5 is skipped and two
    // pairs stay.
    for (LOA_SortedPair* at = begin; at != end; ++at)
    {
        if (at + 1 != end && (at + 1)->key == at->key)
        {
            continue;
        }
        *kept++ = *at;
    }
    pairs->count = static_cast<std::uint32_t>(kept - begin);
}

void LOA_FreeSortedPairs(LOA_SortedPairs* pairs)
{
    MEM_Free(pairs->pairs);
    // The increment stays, so a later insert allocates afresh by it.
    pairs->pairs = nullptr;
    pairs->count = 0;
    pairs->capacity = 0;
}

void LOA_SetSortedInsert(bool on)
{
    // A plain flag, not a count: it covers the thread's inserts into any array, and an inner load
    // that turns it on ends the outer load's appending too.
    t_sortedInsert = on;
}
