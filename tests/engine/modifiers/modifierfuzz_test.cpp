#include "fuzz/modifiers/modifier_list.h"

#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

// The seed corpus, each seed cut at every byte and with its bytes turned, loads or is refused cleanly,
// runs every pass and leaves nothing behind.
TEST(ModifierListFuzzSeeds, ReplayWithDamagedCopies)
{
    const std::vector<std::vector<std::uint8_t>> seeds = FUZZ_ModifierListSeeds();
    ASSERT_EQ(seeds.size(), 33u);
    // The first runs make the process-wide tables and the loader's request ring that later runs reuse.
    for (const std::vector<std::uint8_t>& seed : seeds)
    {
        FUZZ_ModifierList(seed.data(), seed.size());
    }
    AllocBalance balance;
    for (const std::vector<std::uint8_t>& seed : seeds)
    {
        EXPECT_EQ(FUZZ_ModifierList(seed.data(), seed.size()), 0);
        for (std::size_t size = 1; size < seed.size(); ++size)
        {
            FUZZ_ModifierList(seed.data(), size);
        }
        for (std::size_t at = 1; at < seed.size(); ++at)
        {
            for (std::uint8_t flip : {0x01, 0xFF})
            {
                std::vector<std::uint8_t> damaged = seed;
                damaged[at] ^= flip;
                FUZZ_ModifierList(damaged.data(), damaged.size());
            }
        }
    }
    EXPECT_TRUE(balance.AtStart());
}
