#include "fuzz/modifiers/modifier_list.h"

#include "tests/support/alloc_balance.h"
#include "tests/support/fuzz_replay.h"

#include <gtest/gtest.h>

namespace modifierfuzz_test
{
constexpr int kSeedCount = 41;

// One case per seed, so that each runs in a process of its own, beside the others.
class ModifierListFuzzSeeds : public testing::TestWithParam<int>
{
};

// The seed loads and runs or is refused as it was written to, and, cut at every byte and with each byte
// turned, loads or is refused cleanly, runs every pass and leaves nothing behind.
TEST_P(ModifierListFuzzSeeds, ReplayToItsFateAndWithDamagedCopies)
{
    const std::vector<FUZZ_Seed> seeds = FUZZ_ModifierListSeeds();
    ASSERT_EQ(seeds.size(), static_cast<std::size_t>(kSeedCount));
    // The first runs make the process-wide tables and the loader's request ring that later runs reuse.
    for (const FUZZ_Seed& seed : seeds)
    {
        FUZZ_ModifierList(seed.bytes.data(), seed.bytes.size());
    }
    AllocBalance balance;
    FUZZ_Replay({seeds[static_cast<std::size_t>(GetParam())]}, FUZZ_ModifierList, {1, 1, 1, {0x01, 0xFF}});
    EXPECT_TRUE(balance.AtStart());
}

INSTANTIATE_TEST_SUITE_P(EachSeed, ModifierListFuzzSeeds, testing::Range(0, kSeedCount));

// The seeds between them are loaded and refused.
TEST(ModifierListFuzzFates, SeedsMeetEveryFate)
{
    std::set<FUZZ_Outcome> fates;
    for (const FUZZ_Seed& seed : FUZZ_ModifierListSeeds())
    {
        fates.insert(seed.expected);
    }
    EXPECT_EQ(fates, (std::set{FUZZ_Outcome::Refused, FUZZ_Outcome::Ran}));
}

} // namespace modifierfuzz_test
