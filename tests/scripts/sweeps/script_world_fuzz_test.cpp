#include "engine/loading/loaderflags.h"
#include "fuzz/scripts/scriptworld_target.h"

#include "tests/support/fuzz_replay.h"
#include "tests/support/restore_on_exit.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

class ScriptWorldFuzzSeeds : public ScriptTest
{
};

// Every seed loads the world and runs its script objects, and each seed cut short and with bytes turned
// loads and runs, or is refused, cleanly.
TEST_F(ScriptWorldFuzzSeeds, ReplayToTheirFatesAndWithDamagedCopies)
{
    const RestoreOnExit speedMode(LOA_SpeedModeEnabled);
    const std::set<FUZZ_Outcome> fates = FUZZ_Replay(FUZZ_ScriptWorldSeeds(), FUZZ_ScriptWorld, {997, 5, 331, {0xFF}});
    EXPECT_EQ(fates, std::set{FUZZ_Outcome::Ran});
}
