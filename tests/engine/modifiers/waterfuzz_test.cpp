#include "fuzz/modifiers/water_target.h"

#include "engine/modifiers/watermdf.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/fuzz_replay.h"

#include <gtest/gtest.h>

// Every seed builds its surface or none as it was written to, and each seed cut short and with its bytes
// turned builds or refuses its surface cleanly, steps it and leaves nothing behind.
TEST(WaterLatticeFuzzSeeds, ReplayToTheirFatesAndWithDamagedCopies)
{
    AllocBalance balance;
    const std::set<FUZZ_Outcome> fates =
        FUZZ_Replay(FUZZ_WaterLatticeSeeds(), FUZZ_WaterLattice, {5, 0, 7, {0x01, 0x80, 0xFF}});
    EXPECT_EQ(fates, (std::set{FUZZ_Outcome::Read, FUZZ_Outcome::Ran}));
    EXPECT_EQ(MDF_Water_List(), nullptr);
    EXPECT_TRUE(balance.AtStart());
}
