#include "engine/loading/loaderflags.h"
#include "fuzz/world/eventtrack_target.h"

#include "tests/support/restore_on_exit.h"

#include <gtest/gtest.h>

// The seed corpus, and each seed cut short and with its bytes turned, loads or is refused cleanly.
TEST(EventTrackFuzzSeeds, ReplayWithDamagedCopies)
{
    const RestoreOnExit speedMode(LOA_SpeedModeEnabled);
    const std::vector<std::vector<std::uint8_t>> seeds = FUZZ_EventTrackSeeds();
    ASSERT_EQ(seeds.size(), 4u);
    for (const std::vector<std::uint8_t>& seed : seeds)
    {
        EXPECT_EQ(FUZZ_EventTracks(seed.data(), seed.size()), 0);
        for (std::size_t size = 1; size < seed.size(); size += 5)
        {
            FUZZ_EventTracks(seed.data(), size);
        }
        for (std::size_t at = 1; at < seed.size(); at += 3)
        {
            std::vector<std::uint8_t> damaged = seed;
            damaged[at] ^= 0xFF;
            FUZZ_EventTracks(damaged.data(), damaged.size());
        }
    }
}
