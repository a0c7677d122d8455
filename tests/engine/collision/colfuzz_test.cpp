#include "fuzz/collision/collision_target.h"

#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

// The seed corpus, and each seed cut short and with its bytes turned, read or are refused cleanly and
// leave nothing behind.
TEST(CollisionFuzzSeeds, ReplayWithDamagedCopies)
{
    const std::vector<std::vector<std::uint8_t>> seeds = FUZZ_CollisionSeeds();
    ASSERT_EQ(seeds.size(), 10u);
    AllocBalance balance;
    for (const std::vector<std::uint8_t>& seed : seeds)
    {
        EXPECT_EQ(FUZZ_Collision(seed.data(), seed.size()), 0);
        for (std::size_t size = 1; size < seed.size(); ++size)
        {
            FUZZ_Collision(seed.data(), size);
        }
        for (std::size_t at = 1; at < seed.size(); ++at)
        {
            for (std::uint8_t flip : {0x01, 0x80, 0xFF})
            {
                std::vector<std::uint8_t> damaged = seed;
                damaged[at] ^= flip;
                FUZZ_Collision(damaged.data(), damaged.size());
            }
        }
    }
    EXPECT_TRUE(balance.AtStart());
}
