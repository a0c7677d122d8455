// Free ranges of memory ordered by address and by length, with best-fit taking, splitting and merging.
// A free range keeps its two tree nodes in its own first 40 bytes, so no free range is shorter.
#pragma once

#include "Extern/Base/common/src/base/memory/avltree.h"

#include <cstdint>

struct FreeRange
{
    AvlNode byAddress; // item: the range's start address
    AvlNode byLength;  // item: the range's length in units
};
static_assert(sizeof(FreeRange) == 40);

struct FreeRangeIndex
{
    static constexpr std::uint32_t kMinimumBytes = sizeof(FreeRange);

    std::uint32_t unit; // 1 for a byte index, 4096 for a page index
    AvlTree byAddress;
    AvlTree byLength;

    void Init(std::uint32_t rangeUnit);
    // Gives a range back, merged with the free ranges it touches.
    void Insert(void* start, std::uint32_t length);
    // Takes the best-fitting range (among equal lengths, the one given back last) and returns its start.
    // length grows to the whole range when the rest would be shorter than 40 bytes. NULL when no range
    // is long enough.
    void* Take(std::uint32_t* length);
    // The longest range's length, 0 when empty.
    std::uint32_t Largest() const;
};
static_assert(sizeof(FreeRangeIndex) == 68);
