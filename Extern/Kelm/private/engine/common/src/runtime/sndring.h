// Distances in the looping buffers that the mixing writes ahead of a device cursor.
#pragma once

#include <cstdint>

// Bytes from b forward to a in a ring of `size` bytes (a and b in [0, size)).
inline std::uint32_t SND_RingDistance(std::uint32_t a, std::uint32_t b, std::uint32_t size)
{
    return a >= b ? a - b : a + size - b;
}
