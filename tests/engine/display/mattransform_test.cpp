/*
 * Checks packed words that hold a scale, an offset and a rotation, by writing values and decoding
 * them again. Scale and offset share one word, while a rotation is spread over a U and a V word,
 * so each setter must leave the other bits alone.
 */
#include "engine/display/mattransform.h"

#include <gtest/gtest.h>

#include <bit>

namespace mattransform_test
{
TEST(MatTransform, NeutralWordsAndDecoding)
{
    for (std::uint32_t word : {0u, MAT_NEUTRAL_WORD})
    {
        EXPECT_EQ(MAT_GetScale(word), 1.0f);
        EXPECT_EQ(MAT_GetOffset(word), 0.0f);
    }
    std::uint32_t word = 0;
    MAT_SetScaleBits(&word, std::bit_cast<std::uint32_t>(2.0f));
    MAT_PackBitsLow15(&word, std::bit_cast<std::uint32_t>(0.5f));
    EXPECT_EQ(MAT_GetScale(word), 2.0f);
    EXPECT_EQ(MAT_GetOffset(word), 0.5f);
    // The packing keeps the rotation bits 0 and 16.
    word |= 0x10001u;
    MAT_SetScaleBits(&word, std::bit_cast<std::uint32_t>(4.0f));
    MAT_PackBitsLow15(&word, std::bit_cast<std::uint32_t>(0.25f));
    EXPECT_EQ(word & 0x10001u, 0x10001u);
    EXPECT_EQ(MAT_GetScale(word), 4.0f);
    // Bit 0 was set above as a rotation bit, so it is masked off to keep it out of the decoded
    // offset.
    EXPECT_EQ(MAT_GetOffset(word & ~1u), 0.25f);
}

TEST(MatTransform, RotationRoundTripsForEverySixteenth)
{
    for (std::uint32_t k = 0; k < 16; ++k)
    {
        std::uint32_t u = 0xFFFFFFFF;
        std::uint32_t v = 0x12345678;
        MAT_SetRotation(&u, &v, static_cast<float>(k) / 16.0f);
        EXPECT_EQ(MAT_GetRotationIndex(u, v), k);
        EXPECT_EQ(MAT_GetRotation(u, v), static_cast<float>(k) / 16.0f);
        // Only bits 0 and 16 may change: u starts with every bit set, so a cleared neighbour
        // shows.
        EXPECT_EQ(u | 0x10001u, 0xFFFFFFFFu);
        EXPECT_EQ(v & ~0x10001u, 0x12345678u & ~0x10001u);
    }
    std::uint32_t u = 0;
    std::uint32_t v = 0;
    MAT_SetRotation(&u, &v, 0.25f);
    // Index 4: U bit 0.
    EXPECT_EQ(u, 1u);
    EXPECT_EQ(v, 0u);
}

} // namespace mattransform_test
