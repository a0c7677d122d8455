#include "fuzz/modifiers/water_target.h"

#include "engine/modifiers/watermdf.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

// The water lattice seed corpus, and each seed cut short and with its bytes turned, builds or refuses its
// surface cleanly, steps it and leaves nothing behind.
TEST(WaterLatticeFuzzSeeds, ReplayWithDamagedCopies)
{
    const std::vector<std::vector<std::uint8_t>> seeds = FUZZ_WaterLatticeSeeds();
    ASSERT_EQ(seeds.size(), 8u);
    AllocBalance balance;
    for (const std::vector<std::uint8_t>& seed : seeds)
    {
        EXPECT_EQ(FUZZ_WaterLattice(seed.data(), seed.size()), 0);
        for (std::size_t size = 1; size < seed.size(); size += 5)
        {
            FUZZ_WaterLattice(seed.data(), size);
        }
        for (std::size_t at = 0; at < seed.size(); at += 7)
        {
            for (std::uint8_t flip : {0x01, 0x80, 0xFF})
            {
                std::vector<std::uint8_t> damaged = seed;
                damaged[at] ^= flip;
                FUZZ_WaterLattice(damaged.data(), damaged.size());
            }
        }
    }
    EXPECT_EQ(MDF_Water_List(), nullptr);
    EXPECT_TRUE(balance.AtStart());
}
