#include "platform/bink_pixels.h"

#include <algorithm>
#include <cstring>

namespace
{
// Contributions in 16.16 fixed point, by component value.
struct Tables
{
    int luma[256];
    int redFromCr[256];
    int greenFromCr[256];
    int greenFromCb[256];
    int blueFromCb[256];

    Tables()
    {
        for (int i = 0; i < 256; ++i)
        {
            luma[i] = static_cast<int>(1.164383 * 65536 * (i - 16));
            redFromCr[i] = static_cast<int>(1.596027 * 65536 * (i - 128));
            greenFromCr[i] = static_cast<int>(-0.812968 * 65536 * (i - 128));
            greenFromCb[i] = static_cast<int>(-0.391762 * 65536 * (i - 128));
            blueFromCb[i] = static_cast<int>(2.017232 * 65536 * (i - 128));
        }
    }
};

const Tables& Lookup()
{
    static const Tables tables;
    return tables;
}

inline std::uint32_t Channel(int fixed)
{
    return static_cast<std::uint32_t>(std::clamp((fixed + 32768) >> 16, 0, 255));
}
}

void BinkConvertRows(const BinkPlanes& planes, unsigned firstRow, unsigned width, unsigned rows,
                     std::uint8_t* destination, std::ptrdiff_t destinationPitch)
{
    const Tables& t = Lookup();
    for (unsigned r = 0; r < rows; ++r)
    {
        const unsigned row = firstRow + r;
        const std::uint8_t* y = planes.y + row * planes.yPitch;
        const std::uint8_t* cb = planes.cb + (row / 2) * planes.chromaPitch;
        const std::uint8_t* cr = planes.cr + (row / 2) * planes.chromaPitch;
        std::uint8_t* out = destination + static_cast<std::ptrdiff_t>(r) * destinationPitch;
        for (unsigned x = 0; x < width; ++x)
        {
            const int l = t.luma[y[x]];
            const unsigned c = x / 2;
            const std::uint32_t pixel = 0xFF000000u | Channel(l + t.redFromCr[cr[c]]) << 16 |
                                        Channel(l + t.greenFromCr[cr[c]] + t.greenFromCb[cb[c]]) << 8 |
                                        Channel(l + t.blueFromCb[cb[c]]);
            std::memcpy(out + 4 * x, &pixel, 4);
        }
    }
}
