#include "fuzz/effects/effect_script.h"

#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

// The seed corpus, and each seed cut short and with its bytes turned, run cleanly and leave nothing behind.
TEST(EffectScriptFuzzSeeds, ReplayWithDamagedCopies)
{
    const std::vector<std::vector<std::uint8_t>> seeds = FUZZ_EffectScriptSeeds();
    ASSERT_EQ(seeds.size(), 15u);
    // The first run makes the process-wide tables and counters that later runs reuse.
    FUZZ_EffectScript(seeds[0].data(), seeds[0].size());
    AllocBalance balance;
    for (const std::vector<std::uint8_t>& seed : seeds)
    {
        EXPECT_EQ(FUZZ_EffectScript(seed.data(), seed.size()), 0);
        for (std::size_t size = 1; size < seed.size(); ++size)
        {
            FUZZ_EffectScript(seed.data(), size);
        }
        for (std::size_t at = 0; at < seed.size(); ++at)
        {
            for (std::uint8_t flip : {0x01, 0x80, 0xFF})
            {
                std::vector<std::uint8_t> damaged = seed;
                damaged[at] ^= flip;
                FUZZ_EffectScript(damaged.data(), damaged.size());
            }
        }
    }
    EXPECT_TRUE(balance.AtStart());
}
