/*
 * Keeps three tables in step under the loader lock: position to address, spread over hashed
 * buckets, address to position, and position to the word of the loading callback. Adding an item
 * writes all three; forgetting one starts from its address, learns the position there and then
 * clears the other two. Lookups answer LOA_kNone when nothing fits, so that value can never stand
 * for a real address.
 */
#include "engine/loading/loadermaps.h"

#include "engine/loading/loaderlock.h"
#include "engine/loading/sortedpairs.h"
#include "platform/addr32.h"

namespace
{
// Must stay 256: LOA_PositionBucket masks with 0xFF and its result indexes the array unchecked.
constexpr std::uint32_t kBucketCount = 256;
constexpr std::uint32_t kBucketCapacity = 40;
constexpr std::uint32_t kAddressCapacity = 10000;

LOA_SortedPairs s_buckets[kBucketCount];
LOA_SortedPairs s_addresses;
// The kind of each loaded position: the address of the callback that loaded it (code lies below 4 GB, as
// every address the maps keep).
LOA_SortedPairs s_kinds;

// 0 (never matched) for no callback.
std::uint32_t KindWord(LOA_LoaderCallback kind)
{
    return kind ? ADDR32_FromPtr(reinterpret_cast<const void*>(kind)) : 0;
}

void FreeAll()
{
    for (LOA_SortedPairs& bucket : s_buckets)
    {
        LOA_FreeSortedPairs(&bucket);
    }
    LOA_FreeSortedPairs(&s_addresses);
    LOA_FreeSortedPairs(&s_kinds);
}

// Only engine memory can have been recorded; any other address is simply not there.
bool AddressWord(const void* address, std::uint32_t* word)
{
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    // Compared at full width before narrowing: 0x100001000 would otherwise be cut to 0x1000 and
    // could match another item's entry.
    if (value >= LOA_kNone)
    {
        return false;
    }
    *word = static_cast<std::uint32_t>(value);
    return true;
}
} // namespace

void LOA_ResetAddressMaps()
{
    // LOA_ResetMaps already holds the lock when it calls this, which works because the lock is
    // re-entrant.
    LOA_LockGuard lock;
    FreeAll();
    for (LOA_SortedPairs& bucket : s_buckets)
    {
        LOA_InitSortedPairs(&bucket, kBucketCapacity);
    }
    LOA_InitSortedPairs(&s_addresses, kAddressCapacity);
    LOA_InitSortedPairs(&s_kinds, kAddressCapacity);
}

void LOA_FreeAddressMaps()
{
    LOA_LockGuard lock;
    FreeAll();
}

std::uint32_t LOA_GetLoadedAddress(std::uint32_t position)
{
    LOA_LockGuard lock;
    // Position 0x1234 gives 0x12 + 0x1234 = 0x1246, hence bucket 0x46.
    return LOA_SearchSortedPairs(position, &s_buckets[LOA_PositionBucket(position)]);
}

std::uint32_t LOA_GetLoadedAddressOfKind(std::uint32_t position, LOA_LoaderCallback kind)
{
    LOA_LockGuard lock;
    const std::uint32_t word = KindWord(kind);
    // An item added without a callback has kind 0 stored, so a null kind must be refused before
    // the comparison or it would match.
    if (word == 0 || LOA_SearchSortedPairs(position, &s_kinds) != word)
    {
        return LOA_kNone;
    }
    return LOA_SearchSortedPairs(position, &s_buckets[LOA_PositionBucket(position)]);
}

void LOA_AddLoadedAddress(std::uint32_t position, const void* address, LOA_LoaderCallback kind)
{
    const std::uint32_t word = ADDR32_FromPtr(address);
    LOA_LockGuard lock;
    LOA_InsertSortedPair(position, word, &s_buckets[LOA_PositionBucket(position)]);
    LOA_InsertSortedPair(word, position, &s_addresses);
    LOA_InsertSortedPair(position, KindWord(kind), &s_kinds);
}

std::uint32_t LOA_GetPositionOfAddress(const void* address)
{
    std::uint32_t word;
    if (!AddressWord(address, &word))
    {
        return LOA_kNone;
    }
    LOA_LockGuard lock;
    return LOA_SearchSortedPairs(word, &s_addresses);
}

void LOA_ForgetAddress(const void* address)
{
    std::uint32_t word;
    if (!AddressWord(address, &word))
    {
        return;
    }
    LOA_LockGuard lock;
    std::uint32_t position;
    // The address table supplies the position that the other two tables are keyed by, so it has to
    // be searched first.
    if (LOA_RemoveSortedPair(word, &s_addresses, &position) == 1 && position != 0)
    {
        std::uint32_t ignored;
        LOA_RemoveSortedPair(position, &s_buckets[LOA_PositionBucket(position)], &ignored);
        LOA_RemoveSortedPair(position, &s_kinds, &ignored);
    }
}
