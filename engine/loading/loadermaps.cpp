#include "engine/loading/loadermaps.h"

#include "engine/loading/loaderlock.h"
#include "engine/loading/sortedpairs.h"
#include "platform/addr32.h"

namespace
{
constexpr std::uint32_t kBucketCount = 256;
constexpr std::uint32_t kBucketCapacity = 40;
constexpr std::uint32_t kAddressCapacity = 10000;

constexpr std::uint32_t kKindRoom = 64;

LOA_SortedPairs s_buckets[kBucketCount];
LOA_SortedPairs s_addresses;
// The kind of each loaded position: a number of the callbacks table below, from 1.
LOA_SortedPairs s_kinds;
LOA_LoaderCallback s_callbacks[kKindRoom];

// The callback's kind number, given on first sight; 0 (no kind: nothing ever matches it) once the table
// is full.
std::uint32_t KindNumber(LOA_LoaderCallback kind)
{
    for (std::uint32_t i = 0; i < kKindRoom && kind; ++i)
    {
        if (!s_callbacks[i])
        {
            s_callbacks[i] = kind;
        }
        if (s_callbacks[i] == kind)
        {
            return i + 1;
        }
    }
    return 0;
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
    return LOA_SearchSortedPairs(position, &s_buckets[LOA_PositionBucket(position)]);
}

std::uint32_t LOA_GetLoadedAddressOfKind(std::uint32_t position, LOA_LoaderCallback kind)
{
    LOA_LockGuard lock;
    const std::uint32_t number = KindNumber(kind);
    if (number == 0 || LOA_SearchSortedPairs(position, &s_kinds) != number)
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
    LOA_InsertSortedPair(position, KindNumber(kind), &s_kinds);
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
    if (LOA_RemoveSortedPair(word, &s_addresses, &position) == 1 && position != 0)
    {
        std::uint32_t ignored;
        LOA_RemoveSortedPair(position, &s_buckets[LOA_PositionBucket(position)], &ignored);
        LOA_RemoveSortedPair(position, &s_kinds, &ignored);
    }
}
