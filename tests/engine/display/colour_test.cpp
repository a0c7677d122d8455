/*
 * Checks the packed 32-bit colour helpers against exact integer results, so the rounding and lost
 * low bits of the shift arithmetic are part of what is pinned down. The scale and curve tests fill
 * the lookup tables first, and scaling goes through the table that a global pointer selects. The
 * last test sweeps a grid of RGB values through HSL and back.
 */
#include "engine/display/colour.h"

#include <gtest/gtest.h>

namespace colour_test
{
std::uint32_t Grey(std::uint32_t v)
{
    // Copies v into the four bytes: 127 gives 0x7F7F7F7F. v must not exceed 255, or its high bits
    // carry into the next byte.
    return v * 0x01010101u;
}

TEST(Colour, ScaleAndLerpRows)
{
    DISP_InitColourTables();
    EXPECT_EQ(DISP_ColorScaleBits(0xFFFFFFFF, 0.5f), Grey(127));
    // Factors close to an end snap to it: 0.99 returns the colour untouched, 0.01 returns 0.
    EXPECT_EQ(DISP_ColorScaleBits(0x12345678, 0.99f), 0x12345678u);
    EXPECT_EQ(DISP_ColorScaleBits(0x12345678, 0.01f), 0u);
    EXPECT_EQ(DISP_ColorScale(0xFFFFFFFF, 0.5f), Grey(127));
    EXPECT_EQ(DISP_ColorLerp(0x11111111, 0x22222222, 0.99f), 0x22222222u);
    EXPECT_EQ(DISP_ColorLerp(0x11111111, 0x22222222, 0.01f), 0x11111111u);
    // Halfway between 0 and 254: the bits of the fraction sum b >> 1 and a's shifted parts.
    EXPECT_EQ(DISP_ColorLerp(0, Grey(254), 0.5f), Grey(127));
    // Seven shifted parts of one colour lose its low bits: 100 + 50 + 25 + 12 + 6 + 3 + 1.
    EXPECT_EQ(DISP_ColorLerp(Grey(200), Grey(200), 0.3f), Grey(197));
    // The curve darkens: its table maps 128 below 128.
    DISP_ColorScaleTable = DISP_ColorCurveTable;
    EXPECT_LT(DISP_ColorScale(0xFFFFFFFF, 0.5f) & 0xFF, 127u);
    // The pointer is global, so it goes back to the identity table for whatever scales next.
    DISP_ColorScaleTable = DISP_ColorIdentityTable;
}

TEST(Colour, CurveTableEntries)
{
    DISP_InitColourTables();
    for (std::uint32_t i : {0u, 16u, 128u, 200u, 255u})
    {
        // Squared three times with a shift after each: 255 gives 254, then 252, then 248.
        const std::uint32_t a = ((i * i >> 8) * (i * i >> 8)) >> 8;
        EXPECT_EQ(DISP_ColorCurveTable[i], (a * a) >> 8) << i;
        EXPECT_EQ(DISP_ColorIdentityTable[i], i);
    }
    EXPECT_EQ(DISP_ColorCurveTable[255], 248);
}

TEST(Colour, SaturatingAddSubtractAndModulate)
{
    std::uint32_t out = Grey(128);
    DISP_ColorAddSat(&out, Grey(144));
    EXPECT_EQ(out, Grey(255));
    out = 0x10203040;
    DISP_ColorAddSat(&out, 0x02020202);
    EXPECT_EQ(out, 0x12223242u);
    out = 0x10203040;
    DISP_ColorSubSat(&out, 0x20101010);
    // Through the complement's halved sum: 0x40 - 0x10 keeps the complement's lost low bit.
    EXPECT_EQ(out & 0xFF, 0x31u);
    EXPECT_EQ(out >> 24, 0u);
    const std::uint32_t in[2] = {0xFF808040, Grey(255)};
    const std::uint32_t factors[2] = {0x80FF8080, Grey(128)};
    std::uint32_t modulated[2];
    DISP_ColorModulateArray(in, factors, 2, modulated);
    // Each byte is a product shifted by 8: 0xFF x 0x80 gives 0x7F, 0x40 x 0x80 gives 0x20.
    EXPECT_EQ(modulated[0], 0x7F7F4020u);
    EXPECT_EQ(modulated[1], Grey(127));
    std::uint32_t added[2];
    DISP_ColorAddSatArray(Grey(200), in, 2, added);
    EXPECT_EQ(added[1], Grey(255));
}

TEST(Colour, HSLRoundTripIsTheIdentity)
{
    for (int r = 0; r < 256; r += 15)
    {
        for (int g = 0; g < 256; g += 17)
        {
            for (int b = 0; b < 256; b += 13)
            {
                float h, l, s;
                DISP_RGBToHSL(r, g, b, &h, &l, &s);
                std::int32_t r2, g2, b2;
                DISP_HSLToRGB(h, l, s, &r2, &g2, &b2);
                ASSERT_EQ(r2, r);
                ASSERT_EQ(g2, g);
                ASSERT_EQ(b2, b);
            }
        }
    }
    float h, l, s;
    DISP_RGBToHSL(255, 0, 0, &h, &l, &s);
    EXPECT_FLOAT_EQ(h, 0.0f);
    EXPECT_FLOAT_EQ(l, 0.5f);
    EXPECT_FLOAT_EQ(s, 0.0f); // stored as 1 - saturation
    DISP_RGBToHSL(0, 0, 255, &h, &l, &s);
    EXPECT_FLOAT_EQ(h, 240.0f / 360.0f);
}

} // namespace colour_test
