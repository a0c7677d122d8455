#include "engine/loading/loaderflags.h"
#include "fuzz/world/world_target.h"

#include "tests/support/fuzz_replay.h"
#include "tests/support/restore_on_exit.h"

#include <gtest/gtest.h>

// Every seed loads its world or is refused as it was written to, and each seed cut short and with its
// bytes turned loads or is refused cleanly.
TEST(WorldFuzzSeeds, ReplayToTheirFatesAndWithDamagedCopies)
{
    const RestoreOnExit speedMode(LOA_SpeedModeEnabled);
    const std::set<FUZZ_Outcome> fates = FUZZ_Replay(FUZZ_WorldSeeds(), FUZZ_World, {7, 1, 5, {0xFF}});
    EXPECT_EQ(fates, (std::set{FUZZ_Outcome::Refused, FUZZ_Outcome::Ran}));
}
