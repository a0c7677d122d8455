#include "platform/bink_pixels.h"

#include <cstring>

namespace
{
// ITU-R BT.601 studio range to full range, in 16.16 fixed point.
constexpr int kLuma = 76309;      // 1.164383
constexpr int kRedCr = 104597;    // 1.596027
constexpr int kGreenCr = -53279;  // -0.812968
constexpr int kGreenCb = -25675;  // -0.391762
constexpr int kBlueCb = 132201;   // 2.017232
constexpr int kRound = 32768;

inline std::uint32_t Channel(int fixed)
{
    const int value = fixed >> 16;
    return static_cast<std::uint32_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

inline std::uint32_t Pixel(int luma, int red, int green, int blue)
{
    return 0xFF000000u | Channel(luma + red) << 16 | Channel(luma + green) << 8 | Channel(luma + blue);
}
} // namespace

void BinkConvertRows(const BinkPlanes& planes, unsigned firstRow, unsigned width, unsigned rows,
                     std::uint8_t* destination, std::ptrdiff_t destinationPitch)
{
    for (unsigned r = 0; r < rows; ++r)
    {
        const unsigned row = firstRow + r;
        const std::uint8_t* y = planes.y + row * planes.yPitch;
        const std::uint8_t* cb = planes.cb + (row / 2) * planes.chromaPitch;
        const std::uint8_t* cr = planes.cr + (row / 2) * planes.chromaPitch;
        auto* out = reinterpret_cast<std::uint32_t*>(destination + static_cast<std::ptrdiff_t>(r) * destinationPitch);
        // Two pixels share each chroma sample.
        for (unsigned x = 0; x < width; x += 2)
        {
            const int u = cb[x / 2] - 128;
            const int v = cr[x / 2] - 128;
            const int red = kRedCr * v + kRound;
            const int green = kGreenCb * u + kGreenCr * v + kRound;
            const int blue = kBlueCb * u + kRound;
            const std::uint32_t first = Pixel(kLuma * (y[x] - 16), red, green, blue);
            std::memcpy(out + x, &first, 4);
            if (x + 1 < width)
            {
                const std::uint32_t second = Pixel(kLuma * (y[x + 1] - 16), red, green, blue);
                std::memcpy(out + x + 1, &second, 4);
            }
        }
    }
}
