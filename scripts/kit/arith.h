// Integer arithmetic on values from data: counters may hold any value, so sums wrap as the machine's
// operators do instead of overflowing.
#pragma once

#include <cstdint>

namespace scripts
{

inline std::int32_t WrappingSum(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline std::int32_t WrappingDifference(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

} // namespace scripts
