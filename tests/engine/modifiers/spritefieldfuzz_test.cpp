#include "fuzz/modifiers/spritefield_target.h"

#include "engine/modifiers/spritefield.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/fuzz_replay.h"

#include <gtest/gtest.h>

// Every seed builds its field with or without the script as it was written to, and each seed cut short
// and with its bytes turned loads or refuses its field cleanly, builds it 30 times and leaves nothing
// behind.
TEST(SpriteFieldFuzzSeeds, ReplayToTheirFatesAndWithDamagedCopies)
{
    AllocBalance balance;
    const std::set<FUZZ_Outcome> fates =
        FUZZ_Replay(FUZZ_SpriteFieldSeeds(), FUZZ_SpriteField, {13, 0, 11, {0x01, 0x80, 0xFF}});
    EXPECT_EQ(fates, (std::set{FUZZ_Outcome::Read, FUZZ_Outcome::Ran}));
    EXPECT_EQ(MDF_SpriteField_Registered(), 0);
    EXPECT_TRUE(balance.AtStart());
}
