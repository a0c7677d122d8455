// stand-in: the segmented rope modifier (type 20) is not built yet: its data is only the twelve words and
// the segment words that the rewind recorder copies.
#pragma once

#include <cstdint>

inline constexpr int MDF_TYPE_ROPE = 20;

struct MDF_RopeData
{
    std::uint32_t words[12];
    std::uint32_t segmentCount;
    std::uint32_t* segments;
};
