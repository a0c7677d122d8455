#include "engine/loading/loaderflags.h"
#include "fuzz/world/action_target.h"

#include "tests/support/fuzz_replay.h"
#include "tests/support/restore_on_exit.h"

#include <gtest/gtest.h>

// Every seed loads its kit or map or is refused as it was written to, and each seed cut short and with
// its bytes turned loads or is refused cleanly.
TEST(ActionFuzzSeeds, ReplayToTheirFatesAndWithDamagedCopies)
{
    const RestoreOnExit speedMode(LOA_SpeedModeEnabled);
    const std::set<FUZZ_Outcome> fates = FUZZ_Replay(FUZZ_ActionSeeds(), FUZZ_Actions, {3, 1, 2, {0xFF}});
    EXPECT_EQ(fates, (std::set{FUZZ_Outcome::Refused, FUZZ_Outcome::Ran}));
}
