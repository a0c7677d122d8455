// The demo's FX Director loaded with the start list as the game loads it, with no script table installed:
// its track's nodes play the timeline, creating the screen fade, the window mask, the warp and the iris in
// their frames, tuned as the timeline says.
#include "engine/world/worldlist.h"
#include "tests/engine/world/demo_checks.h"
#include "tests/engine/world/demo_fixture.h"
#include "tools/demo/demofxdirector.h"

#include <gtest/gtest.h>

TEST_F(DemoTest, TheFxDirectorsNodesPlayItsTimeline)
{
    ExpectTheDemoFxTimeline(LoadStartListAiObject(tvm_tools::kDemoFxDirector));
}
