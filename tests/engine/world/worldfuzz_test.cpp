#include "engine/loading/loaderflags.h"
#include "fuzz/world/world_target.h"

#include "tests/support/restore_on_exit.h"

#include <gtest/gtest.h>

// The seed corpus, and each seed cut short and with its bytes turned, load or are refused cleanly.
TEST(WorldFuzzSeeds, ReplayWithDamagedCopies)
{
    const RestoreOnExit speedMode(LOA_SpeedModeEnabled);
    const std::vector<std::vector<std::uint8_t>> seeds = FUZZ_WorldSeeds();
    ASSERT_EQ(seeds.size(), 6u);
    for (const std::vector<std::uint8_t>& seed : seeds)
    {
        EXPECT_EQ(FUZZ_World(seed.data(), seed.size()), 0);
        for (std::size_t size = 1; size < seed.size(); size += 7)
        {
            FUZZ_World(seed.data(), size);
        }
        for (std::size_t at = 1; at < seed.size(); at += 5)
        {
            std::vector<std::uint8_t> damaged = seed;
            damaged[at] ^= 0xFF;
            FUZZ_World(damaged.data(), damaged.size());
        }
    }
}
