#include "fuzz/collision/collision_target.h"

#include "tests/support/alloc_balance.h"
#include "tests/support/fuzz_replay.h"

#include <gtest/gtest.h>

// Every seed is read or refused as it was written to be, and each seed cut short and with its bytes turned
// reads or is refused cleanly; nothing is left behind.
TEST(CollisionFuzzSeeds, ReplayToTheirFatesAndWithDamagedCopies)
{
    AllocBalance balance;
    const std::set<FUZZ_Outcome> fates =
        FUZZ_Replay(FUZZ_CollisionSeeds(), FUZZ_Collision, {1, 1, 1, {0x01, 0x80, 0xFF}});
    EXPECT_EQ(fates, (std::set{FUZZ_Outcome::Refused, FUZZ_Outcome::Read}));
    EXPECT_TRUE(balance.AtStart());
}
