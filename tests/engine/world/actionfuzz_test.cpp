#include "engine/loading/loaderflags.h"
#include "fuzz/world/action_target.h"

#include "tests/support/restore_on_exit.h"

#include <gtest/gtest.h>

// The seed corpus, and each seed cut short and with its bytes turned, loads or is refused cleanly.
TEST(ActionFuzzSeeds, ReplayWithDamagedCopies)
{
    const RestoreOnExit speedMode(LOA_SpeedModeEnabled);
    const std::vector<std::vector<std::uint8_t>> seeds = FUZZ_ActionSeeds();
    ASSERT_EQ(seeds.size(), 8u);
    for (const std::vector<std::uint8_t>& seed : seeds)
    {
        EXPECT_EQ(FUZZ_Actions(seed.data(), seed.size()), 0);
        for (std::size_t size = 1; size < seed.size(); size += 3)
        {
            FUZZ_Actions(seed.data(), size);
        }
        for (std::size_t at = 1; at < seed.size(); at += 2)
        {
            std::vector<std::uint8_t> damaged = seed;
            damaged[at] ^= 0xFF;
            FUZZ_Actions(damaged.data(), damaged.size());
        }
    }
}
