// Conversion of 4:2:0 studio-range YCbCr pictures (ITU-R BT.601) to A8R8G8B8 words with alpha 0xFF.
#pragma once

#include <cstddef>
#include <cstdint>

struct BinkPlanes
{
    const std::uint8_t* y = nullptr;
    const std::uint8_t* cb = nullptr;
    const std::uint8_t* cr = nullptr;
    std::size_t yPitch = 0;
    std::size_t chromaPitch = 0;
};

// Converts `width` x `rows` pixels starting at picture row `firstRow` into rows of `destinationPitch`
// bytes (negative: bottom-up).
void BinkConvertRows(const BinkPlanes& planes, unsigned firstRow, unsigned width, unsigned rows,
                     std::uint8_t* destination, std::ptrdiff_t destinationPitch);
