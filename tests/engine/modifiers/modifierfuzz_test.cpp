#include "fuzz/modifiers/modifier_list.h"

#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kSeedCount = 40;

// One case per seed, so that each runs in a process of its own, beside the others.
class ModifierListFuzzSeeds : public testing::TestWithParam<int>
{
};

// The seed, cut at every byte and with each byte turned, loads or is refused cleanly, runs every pass and
// leaves nothing behind.
TEST_P(ModifierListFuzzSeeds, ReplayWithDamagedCopies)
{
    const std::vector<std::vector<std::uint8_t>> seeds = FUZZ_ModifierListSeeds();
    ASSERT_EQ(seeds.size(), static_cast<std::size_t>(kSeedCount));
    // The first runs make the process-wide tables and the loader's request ring that later runs reuse.
    for (const std::vector<std::uint8_t>& seed : seeds)
    {
        FUZZ_ModifierList(seed.data(), seed.size());
    }
    const std::vector<std::uint8_t>& seed = seeds[static_cast<std::size_t>(GetParam())];
    AllocBalance balance;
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
    EXPECT_TRUE(balance.AtStart());
}

INSTANTIATE_TEST_SUITE_P(EachSeed, ModifierListFuzzSeeds, testing::Range(0, kSeedCount));
} // namespace
