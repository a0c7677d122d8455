/*
 * Compares the table-driven CRC-32 with known values and with a slow bit-by-bit version written
 * here. Random data from fixed seeds is run through both at many lengths and starting offsets, so
 * that a fault in one of the fast paths shows up as a mismatch at a named offset and length. The
 * last test builds a second table and expects the same result as from the global one.
 */
#include "engine/base/crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace crc32_test
{
// Bit by bit, straight from the polynomial: no table shared with the code under test.
std::uint32_t BitwiseCrc(const std::uint8_t* p, std::size_t n)
{
    // Starts from all ones but skips the usual final inversion, so results are the complement of
    // the common CRC-32.
    std::uint32_t h = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i)
    {
        h ^= p[i];
        for (int k = 0; k < 8; ++k)
        {
            // Reflected form: the lowest bit leaves first, and the polynomial is mixed in when
            // that bit was 1. For example, 1 becomes 0xEDB88320 and 2 becomes 1.
            h = (h & 1) ? (h >> 1) ^ 0xEDB88320u : h >> 1;
        }
    }
    return h;
}

std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed)
{
    // The standard fixes this generator's sequence, so a seed gives the same bytes on each
    // platform and a failure can be repeated.
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v)
    {
        b = static_cast<std::uint8_t>(rng());
    }
    return v;
}

TEST(Crc32, KnownVectorsAreTheComplementOfTheUsualCrc)
{
    struct Case
    {
        const char* text;
        std::uint32_t expected;
    } cases[] = {
        {"", 0xFFFFFFFFu},
        {"abc", 0xCADBBE3Du},
        {"123456789", ~0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", ~0x414FA339u},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(g_Crc32Table.Update(c.text, std::strlen(c.text)), c.expected) << c.text;
    }
    EXPECT_EQ(g_Crc32Table.Entry(1), 0x77073096u);
    EXPECT_EQ(g_Crc32Table.Entry(255), 0x2D02EF8Du);
}

TEST(Crc32, EveryLengthAndAlignmentMatchesTheBitwiseReference)
{
    const std::vector<std::uint8_t> data = RandomBytes(320, 7);
    // Eight consecutive starts cover each alignment modulo 8, wherever the vector's storage
    // begins. Offset plus length stays at or below 300, inside the 320 bytes.
    for (std::size_t offset = 0; offset < 8; ++offset)
    {
        for (std::size_t n = 0; n + offset <= 300; ++n)
        {
            EXPECT_EQ(g_Crc32Table.Update(data.data() + offset, n), BitwiseCrc(data.data() + offset, n))
                << offset << " " << n;
        }
    }
}

// Lengths around the turns of the wide kernels: whole and partial 256-byte and 512-byte turns, the step
// from eight registers to four, 64-byte and 16-byte tails, and the few bytes after them.
TEST(Crc32, LongerLengthsMatchTheBitwiseReference)
{
    const std::vector<std::uint8_t> data = RandomBytes(5000, 9);
    // The longest read ends at 13 + 4600 = 4613, within the 5000 bytes.
    for (std::size_t offset : {0, 1, 13})
    {
        for (std::size_t n : {255,  256,  257,  271,  272,  319,  320,  511,  512,  527,  767,  1000, 1024, 1087,
                              1279, 1280, 1344, 1535, 1791, 1792, 1808, 2047, 2303, 2368, 3000, 4351, 4600})
        {
            EXPECT_EQ(g_Crc32Table.Update(data.data() + offset, n), BitwiseCrc(data.data() + offset, n))
                << offset << " " << n;
        }
    }
}

TEST(Crc32, OneMegabyteOfRandomData)
{
    const std::vector<std::uint8_t> data = RandomBytes(1 << 20, 8);
    EXPECT_EQ(g_Crc32Table.Update(data.data(), data.size()), BitwiseCrc(data.data(), data.size()));
}

TEST(Crc32, ARebuiltTableIsTheSame)
{
    // Build is called on a separate object, so the global table stays untouched.
    Crc32Table t;
    t.Build();
    const std::vector<std::uint8_t> data = RandomBytes(1000, 9);
    EXPECT_EQ(t.Update(data.data(), data.size()), g_Crc32Table.Update(data.data(), data.size()));
}

} // namespace crc32_test
