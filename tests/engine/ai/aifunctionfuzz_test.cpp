#include "engine/loading/loaderflags.h"
#include "fuzz/targets/ai_function_target.h"

#include "tests/support/restore_on_exit.h"

#include <gtest/gtest.h>

#include <set>

// Every seed meets the fate it was written for in each run mode (run, stopped by a stop or a refused
// assignment, read without running, refused by the reader), and each seed cut short and with its bytes
// turned is refused or run cleanly.
TEST(AiFunctionFuzzSeeds, ReplayToTheirFatesAndWithDamagedCopies)
{
    const RestoreOnExit speedMode(LOA_SpeedModeEnabled);
    std::set<FUZZ_Outcome> fates;
    for (const FUZZ_Seed& seed : FUZZ_AiFunctionSeeds())
    {
        SCOPED_TRACE(std::string(seed.name) + " mode " + std::to_string(seed.bytes[0]));
        EXPECT_EQ(FUZZ_AiFunction(seed.bytes.data(), seed.bytes.size()), seed.expected);
        fates.insert(seed.expected);
        for (std::size_t size = 1; size < seed.bytes.size(); size += 16)
        {
            FUZZ_AiFunction(seed.bytes.data(), size);
        }
        for (std::size_t at = 1; at < seed.bytes.size(); at += 4)
        {
            std::vector<std::uint8_t> damaged = seed.bytes;
            damaged[at] ^= 0xFF;
            FUZZ_AiFunction(damaged.data(), damaged.size());
        }
    }
    EXPECT_EQ(fates, (std::set{FUZZ_Outcome::Refused, FUZZ_Outcome::Read, FUZZ_Outcome::Ran, FUZZ_Outcome::Stopped}));
}
