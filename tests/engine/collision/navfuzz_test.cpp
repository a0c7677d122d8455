#include "fuzz/collision/grid_target.h"

#include "platform/dialog.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/fuzz_replay.h"

#include <gtest/gtest.h>

// Every grid seed is walked or refused as it was written to be, and each seed cut short and with its
// bytes turned reads or is refused cleanly; nothing is left behind.
TEST(GridFuzzSeeds, ReplayToTheirFatesAndWithDamagedCopies)
{
    PLAT_CaptureDebugOutput(true);
    AllocBalance balance;
    const std::set<FUZZ_Outcome> fates = FUZZ_Replay(FUZZ_GridSeeds(), FUZZ_Grid, {1, 3, 1, {0x01, 0x80, 0xFF}});
    EXPECT_EQ(fates, (std::set{FUZZ_Outcome::Refused, FUZZ_Outcome::Ran}));
    EXPECT_TRUE(balance.AtStart());
    PLAT_CaptureDebugOutput(false);
}
