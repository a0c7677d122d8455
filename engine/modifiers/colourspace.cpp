/*
 * Converts colours in fixed point, where 32768 stands for 1 and each sixth of the hue circle is
 * one unit. DISP_RgbToHslToRgb keeps only the lightness of its input and passes it with the given
 * hue and saturation to MDF_HslToRgb.
 */
#include "engine/modifiers/colourspace.h"

#include <algorithm>

namespace
{
constexpr std::int64_t kOne = 32768;

std::uint8_t ToByte(std::int64_t v)
{
    // Adds half a unit before the shift to round: 16384 gives 128.
    const std::int64_t b = (v * 255 + 0x4000) >> 15;
    return static_cast<std::uint8_t>(b < 0 ? 0 : b > 255 ? 255 : b);
}
} // namespace

void MDF_HslToRgb(std::uint8_t* outRed, std::uint8_t* outGreen, std::uint8_t* outBlue, std::int32_t hue,
                  std::int32_t saturation, std::int32_t lightness)
{
    const std::int64_t l = lightness;
    const std::int64_t s = saturation;
    const std::int64_t m2 = l > kOne / 2 ? l + s - ((l * s) >> 15) : (l * (kOne + s)) >> 15;
    const std::int64_t m1 = 2 * l - m2;
    *outRed = *outGreen = *outBlue = 0;
    // Hue is not wrapped: a full 6 units, like a negative hue, leaves the result black.
    if (m2 <= 0 || hue < 0 || hue >= 6 * kOne)
    {
        return;
    }
    // Hue 49152 is sector 1, fraction 16384; at full saturation and lightness 16384 that gives
    // 128, 255, 0.
    const std::int64_t fraction = hue % kOne;
    const std::int64_t rising = m1 + (((m2 - m1) * fraction) >> 15);
    const std::int64_t falling = m2 - (((m2 - m1) * fraction) >> 15);
    std::int64_t r = 0;
    std::int64_t g = 0;
    std::int64_t b = 0;
    switch (hue / kOne)
    {
    case 0:
        r = m2, g = rising, b = m1;
        break;
    case 1:
        r = falling, g = m2, b = m1;
        break;
    case 2:
        r = m1, g = m2, b = rising;
        break;
    case 3:
        r = m1, g = falling, b = m2;
        break;
    case 4:
        r = rising, g = m1, b = m2;
        break;
    default:
        r = m2, g = m1, b = falling;
        break;
    }
    *outRed = ToByte(r);
    *outGreen = ToByte(g);
    *outBlue = ToByte(b);
}

void DISP_RgbToHslToRgb(std::uint8_t* outRed, std::uint8_t* outGreen, std::uint8_t* outBlue, int red, int green,
                        int blue, float hue, float saturation)
{
    const int most = std::max({red, green, blue});
    const int least = std::min({red, green, blue});
    const std::int32_t l = (most + least) * 32768 / 510;
    const auto h = static_cast<std::int32_t>(hue * 32768.0f);
    auto s = static_cast<std::int32_t>(saturation * 32768.0f);
    // Saturation fades toward white: at lightness 24576 it is halved, at 32768 it is 0.
    if (l >= 16384)
    {
        s = (32768 - l) * s / 16384;
    }
    MDF_HslToRgb(outRed, outGreen, outBlue, h, s, l);
}
