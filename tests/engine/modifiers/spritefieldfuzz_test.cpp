#include "fuzz/modifiers/spritefield_target.h"

#include "engine/modifiers/spritefield.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

// The sprite field seed corpus, and each seed cut short and with its bytes turned, loads or refuses its
// field cleanly, builds it 30 times under the script and leaves nothing behind.
TEST(SpriteFieldFuzzSeeds, ReplayWithDamagedCopies)
{
    const std::vector<std::vector<std::uint8_t>> seeds = FUZZ_SpriteFieldSeeds();
    ASSERT_EQ(seeds.size(), 18u);
    AllocBalance balance;
    for (const std::vector<std::uint8_t>& seed : seeds)
    {
        EXPECT_EQ(FUZZ_SpriteField(seed.data(), seed.size()), 0);
        for (std::size_t size = 1; size < seed.size(); size += 13)
        {
            FUZZ_SpriteField(seed.data(), size);
        }
        for (std::size_t at = 0; at < seed.size(); at += 11)
        {
            for (std::uint8_t flip : {0x01, 0x80, 0xFF})
            {
                std::vector<std::uint8_t> damaged = seed;
                damaged[at] ^= flip;
                FUZZ_SpriteField(damaged.data(), damaged.size());
            }
        }
    }
    EXPECT_EQ(MDF_SpriteField_Registered(), 0);
    EXPECT_TRUE(balance.AtStart());
}
