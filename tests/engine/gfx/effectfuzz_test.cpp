#include "fuzz/effects/effect_script.h"

#include "tests/support/alloc_balance.h"
#include "tests/support/fuzz_replay.h"

#include <gtest/gtest.h>

// Every seed runs, stops or is refused as it was written to, and each seed cut short and with its bytes
// turned runs cleanly; nothing is left behind.
TEST(EffectScriptFuzzSeeds, ReplayToTheirFatesAndWithDamagedCopies)
{
    const std::vector<FUZZ_Seed> seeds = FUZZ_EffectScriptSeeds();
    // The first run makes the process-wide tables and counters that later runs reuse.
    FUZZ_EffectScript(seeds[0].bytes.data(), seeds[0].bytes.size());
    AllocBalance balance;
    const std::set<FUZZ_Outcome> fates = FUZZ_Replay(seeds, FUZZ_EffectScript, {1, 0, 1, {0x01, 0x80, 0xFF}});
    EXPECT_EQ(fates, (std::set{FUZZ_Outcome::Refused, FUZZ_Outcome::Ran, FUZZ_Outcome::Stopped}));
    EXPECT_TRUE(balance.AtStart());
}
