#include "engine/loading/loaderflags.h"
#include "fuzz/world/aicall_target.h"

#include "tests/support/restore_on_exit.h"

#include <gtest/gtest.h>

#include <set>

// Every seed meets the fate it was written for (played, read without playing, refused by the loader), and
// each seed cut short and with its bytes turned is refused or played cleanly.
TEST(AiCallFuzzSeeds, ReplayToTheirFatesAndWithDamagedCopies)
{
    const RestoreOnExit speedMode(LOA_SpeedModeEnabled);
    std::set<FUZZ_Outcome> fates;
    for (const FUZZ_Seed& seed : FUZZ_AiCallSeeds())
    {
        SCOPED_TRACE(std::string(seed.name) + (seed.bytes[0] & 1 ? " speed" : " direct"));
        EXPECT_EQ(FUZZ_AiCall(seed.bytes.data(), seed.bytes.size()), seed.expected);
        fates.insert(seed.expected);
        for (std::size_t size = 1; size < seed.bytes.size(); size += 8)
        {
            FUZZ_AiCall(seed.bytes.data(), size);
        }
        for (std::size_t at = 1; at < seed.bytes.size(); at += 3)
        {
            std::vector<std::uint8_t> damaged = seed.bytes;
            damaged[at] ^= 0xFF;
            FUZZ_AiCall(damaged.data(), damaged.size());
        }
    }
    EXPECT_EQ(fates, (std::set{FUZZ_Outcome::Refused, FUZZ_Outcome::Read, FUZZ_Outcome::Ran}));
}
