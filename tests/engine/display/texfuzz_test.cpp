#include "fuzz/display/gobjblock_target.h"
#include "fuzz/display/texblock_target.h"

#include <gtest/gtest.h>

// The seed corpus, and each seed cut short and with its bytes turned, read or are refused cleanly.
TEST(TexBlockFuzzSeeds, ReplayWithDamagedCopies)
{
    const std::vector<std::vector<std::uint8_t>> seeds = FUZZ_TexBlockSeeds();
    ASSERT_EQ(seeds.size(), 35u);
    for (const std::vector<std::uint8_t>& seed : seeds)
    {
        EXPECT_EQ(FUZZ_TexBlock(seed.data(), seed.size()), 0);
        for (std::size_t size = 1; size < seed.size(); size += 11)
        {
            FUZZ_TexBlock(seed.data(), size);
        }
        for (std::size_t at = 1; at < seed.size(); at += 7)
        {
            std::vector<std::uint8_t> damaged = seed;
            damaged[at] ^= 0xFF;
            FUZZ_TexBlock(damaged.data(), damaged.size());
        }
    }
}

// The graphic-object block seeds, cut at every byte and with each byte turned.
TEST(GobjBlockFuzzSeeds, ReplayWithDamagedCopies)
{
    const std::vector<std::vector<std::uint8_t>> seeds = FUZZ_GobjBlockSeeds();
    ASSERT_EQ(seeds.size(), 34u);
    for (const std::vector<std::uint8_t>& seed : seeds)
    {
        for (std::size_t size = 0; size <= seed.size(); ++size)
        {
            EXPECT_EQ(FUZZ_GobjBlock(seed.data(), size), 0);
        }
        for (std::size_t at = 1; at < seed.size(); ++at)
        {
            std::vector<std::uint8_t> damaged = seed;
            damaged[at] ^= 0xFF;
            FUZZ_GobjBlock(damaged.data(), damaged.size());
        }
    }
}
