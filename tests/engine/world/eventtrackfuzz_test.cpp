#include "engine/loading/loaderflags.h"
#include "fuzz/world/eventtrack_target.h"

#include "tests/support/fuzz_replay.h"
#include "tests/support/restore_on_exit.h"

#include <gtest/gtest.h>

// Every seed loads its list or is refused as it was written to, and each seed cut short and with its
// bytes turned loads or is refused cleanly.
TEST(EventTrackFuzzSeeds, ReplayToTheirFatesAndWithDamagedCopies)
{
    const RestoreOnExit speedMode(LOA_SpeedModeEnabled);
    const std::set<FUZZ_Outcome> fates = FUZZ_Replay(FUZZ_EventTrackSeeds(), FUZZ_EventTracks, {5, 1, 3, {0xFF}});
    EXPECT_EQ(fates, (std::set{FUZZ_Outcome::Refused, FUZZ_Outcome::Ran}));
}
