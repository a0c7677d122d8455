// The demo's Stagehand loaded with the start list as the game loads it, with no script table installed:
// its track's nodes hang the bauble on the actor's last channel, play Cue's sequence, grab the rope through
// its third knot and disable Cue's effect sequence modifier, printing what the running game prints.
#include "engine/world/gameobject.h"
#include "tests/engine/world/demo_checks.h"
#include "tests/engine/world/demo_fixture.h"
#include "tools/demo/demostagehand.h"
#include "tools/demo/demovolumes.h"

#include <gtest/gtest.h>

TEST_F(DemoTest, TheStagehandsNodesPlayCuesSequenceAndGrabTheRope)
{
    OBJ_GameObject* stagehand = LoadStartListAiObject(tvm_tools::kDemoStagehand);
    ASSERT_NE(stagehand, nullptr);
    ExpectTheStagehandsTimeline(
        SuperWorldObject(tvm_tools::kDemoCue), SuperWorldObject(scripts::DemoStagehand::kKnotKey),
        SuperWorldObject(scripts::DemoStagehand::kBaubleKey), SuperWorldObject(tvm_tools::kDemoTotem),
        SuperWorldObject(tvm_tools::kDemoObelisk), stagehand->extended->ai);
}
