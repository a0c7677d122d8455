#include "fuzz/collision/grid_target.h"

#include "platform/dialog.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

// The grid seed corpus, and each seed cut short and with its bytes turned, read or are refused cleanly and
// leave nothing behind.
TEST(GridFuzzSeeds, ReplayWithDamagedCopies)
{
    const std::vector<std::vector<std::uint8_t>> seeds = FUZZ_GridSeeds();
    ASSERT_EQ(seeds.size(), 8u);
    PLAT_CaptureDebugOutput(true);
    AllocBalance balance;
    for (const std::vector<std::uint8_t>& seed : seeds)
    {
        EXPECT_EQ(FUZZ_Grid(seed.data(), seed.size()), 0);
        for (std::size_t size = 1; size < seed.size(); ++size)
        {
            FUZZ_Grid(seed.data(), size);
        }
        for (std::size_t at = 3; at < seed.size(); ++at)
        {
            for (std::uint8_t flip : {0x01, 0x80, 0xFF})
            {
                std::vector<std::uint8_t> damaged = seed;
                damaged[at] ^= flip;
                FUZZ_Grid(damaged.data(), damaged.size());
            }
        }
    }
    EXPECT_TRUE(balance.AtStart());
    PLAT_CaptureDebugOutput(false);
}
