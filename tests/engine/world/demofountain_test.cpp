// The demo's Fountain loaded with the start list as the game loads it, with no script table installed:
// its track's nodes add the generator's emitter entries at 1, 2 and 3 s.
#include "engine/world/gameobject.h"
#include "tests/engine/world/demo_checks.h"
#include "tests/engine/world/demo_fixture.h"
#include "tools/demo/demofountain.h"

#include <gtest/gtest.h>

TEST_F(DemoTest, TheFountainsNodesAddItsEntries)
{
    OBJ_GameObject* fountain = LoadStartListAiObject(tvm_tools::kDemoFountain);
    ASSERT_NE(fountain, nullptr);
    ExpectTheFountainAddsItsEntries(fountain, fountain->extended->ai);
}
