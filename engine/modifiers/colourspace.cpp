// stand-in: see colourspace.h.
#include "engine/modifiers/colourspace.h"

#include <algorithm>

namespace
{
constexpr std::int64_t kOne = 32768;
constexpr std::int64_t kTurn = 6 * kOne;

std::uint8_t Channel(std::int64_t p, std::int64_t q, std::int64_t h)
{
    h = ((h % kTurn) + kTurn) % kTurn;
    std::int64_t v = p;
    if (h < kOne)
    {
        v = p + (q - p) * h / kOne;
    }
    else if (h < 3 * kOne)
    {
        v = q;
    }
    else if (h < 4 * kOne)
    {
        v = p + (q - p) * (4 * kOne - h) / kOne;
    }
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v * 255 / kOne, 0, 255));
}
} // namespace

void MDF_HslToRgb(std::uint8_t* outRed, std::uint8_t* outGreen, std::uint8_t* outBlue, std::int32_t hue,
                  std::int32_t saturation, std::int32_t lightness)
{
    const std::int64_t l = std::clamp<std::int64_t>(lightness, 0, kOne);
    const std::int64_t s = std::clamp<std::int64_t>(saturation, 0, kOne);
    const std::int64_t q = l < kOne / 2 ? l * (kOne + s) / kOne : l + s - l * s / kOne;
    const std::int64_t p = 2 * l - q;
    *outRed = Channel(p, q, static_cast<std::int64_t>(hue) + 2 * kOne);
    *outGreen = Channel(p, q, hue);
    *outBlue = Channel(p, q, static_cast<std::int64_t>(hue) - 2 * kOne);
}
