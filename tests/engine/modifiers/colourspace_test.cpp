// The fixed-point colour conversion: each of the six hue sectors, grey, and the inputs that give black.
#include "engine/modifiers/colourspace.h"

#include <gtest/gtest.h>

#include <array>

namespace colourspace_test
{
// This is 1.0 in fixed point with 15 fraction bits. Hue counts sectors in the same scale, so a
// full turn is 6 * kOne, which is already out of range, while saturation and lightness run from 0
// to kOne.
constexpr std::int32_t kOne = 32768;

std::array<int, 3> Rgb(std::int32_t h, std::int32_t s, std::int32_t l)
{
    // The channels start at 1, a value no row expects, so the black rows pass only if the
    // conversion really writes its zeros.
    std::uint8_t r = 1;
    std::uint8_t g = 1;
    std::uint8_t b = 1;
    MDF_HslToRgb(&r, &g, &b, h, s, l);
    return {r, g, b};
}

TEST(ColourSpace, HslToRgbTable)
{
    struct Row
    {
        const char* name;
        std::int32_t h, s, l;
        // Channels are scaled by 255 and rounded. For the "light" row, l = 0.75 and s = 0.5 give
        // m2 = 0.875 and m1 = 2 l - m2 = 0.625, hence 223 and 159.
        std::array<int, 3> rgb;
    };
    // Full saturation at half lightness: m2 = 1, m1 = 0; the sector's fraction 0.5 gives 128.
    const Row rows[] = {
        {"sector 0: red, green rising", kOne / 2, kOne, kOne / 2, {255, 128, 0}},
        {"sector 1: red falling", kOne + kOne / 2, kOne, kOne / 2, {128, 255, 0}},
        {"sector 2: blue rising", 2 * kOne + kOne / 2, kOne, kOne / 2, {0, 255, 128}},
        {"sector 3: green falling", 3 * kOne + kOne / 2, kOne, kOne / 2, {0, 128, 255}},
        {"sector 4: red rising", 4 * kOne + kOne / 2, kOne, kOne / 2, {128, 0, 255}},
        {"sector 5: blue falling", 5 * kOne + kOne / 2, kOne, kOne / 2, {255, 0, 128}},
        {"grey: no saturation", 3 * kOne, 0, kOne / 4, {64, 64, 64}},
        {"light: m2 = l + s - l s", 0, kOne / 2, 3 * kOne / 4, {223, 159, 159}},
        {"black: m2 <= 0", kOne, kOne, 0, {0, 0, 0}},
        {"hue of six sectors", 6 * kOne, kOne, kOne / 2, {0, 0, 0}},
        {"negative hue", -1, kOne, kOne / 2, {0, 0, 0}},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(Rgb(row.h, row.s, row.l), row.rgb) << row.name;
    }
}

} // namespace colourspace_test
