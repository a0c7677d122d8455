// LOA_SortedPairs: a growable array of {key, value} pairs kept in increasing order of unsigned key, the
// map of the loader's tables and of several engine modules. Memory comes from the default engine
// allocator; growing past the memory available throws cvn::MemoryException.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t LOA_kNone = 0xFFFFFFFF;

struct LOA_SortedPair
{
    std::uint32_t key;
    std::uint32_t value;
};

struct LOA_SortedPairs
{
    LOA_SortedPair* pairs; // NULL while the capacity is 0
    std::uint32_t count;
    std::uint32_t capacity;
    std::uint32_t increment; // pairs added each time the array is full
};

// Count 0, capacity and increment n.
void LOA_InitSortedPairs(LOA_SortedPairs* pairs, std::uint32_t n);
// In sorted-insert mode, replaces the value of an existing key or inserts the pair at its place;
// otherwise appends it.
void LOA_InsertSortedPair(std::uint32_t key, std::uint32_t value, LOA_SortedPairs* pairs);
// The value of the key, or LOA_kNone.
std::uint32_t LOA_SearchSortedPairs(std::uint32_t key, const LOA_SortedPairs* pairs);
// out value = 0, then the removed pair's value. Returns 0 when the array is empty, LOA_kNone when the key
// is absent, 1 when a pair was removed.
std::uint32_t LOA_RemoveSortedPair(std::uint32_t key, LOA_SortedPairs* pairs, std::uint32_t* outValue);
// Sorts appended pairs; of pairs with the same key only the one appended last stays.
void LOA_SortPairs(LOA_SortedPairs* pairs);
void LOA_FreeSortedPairs(LOA_SortedPairs* pairs);

// Sorted-insert mode of the calling thread (on by default). Bulk loads turn it off, append, sort once
// and turn it on again.
void LOA_SetSortedInsert(bool on);
