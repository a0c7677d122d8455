// The demo's Clock loaded with the start list as the game loads it, with no script table installed: its
// track's nodes write the game time into its string 0.
#include "tests/engine/world/demo_checks.h"
#include "tests/engine/world/demo_fixture.h"
#include "tools/demo/democlock.h"

#include <gtest/gtest.h>

TEST_F(DemoTest, TheClocksNodesWriteTheGameTime)
{
    ExpectTheClockShowsTheGameTime(LoadStartListAiObject(tvm_tools::kDemoClock));
}
