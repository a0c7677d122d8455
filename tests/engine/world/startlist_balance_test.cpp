// The start list loaded, run and closed by the world reset round after round, with no script table
// installed: the demo's AI runs its nodes, in interpreted mode, whose reference patches give the nodes
// that name objects the objects of each load (the functions outlive a reset).
#include "engine/ai/airefpatch.h"
#include "engine/ai/airegistry.h"
#include "tests/engine/world/demo_checks.h"
#include "tests/engine/world/demo_fixture.h"
#include "tools/demo/demodirector.h"

#include <gtest/gtest.h>

TEST_F(DemoTest, EachStartListRoundGivesBackAllItTook)
{
    AI_CompiledMode = 0;
    ExpectEachStartListRoundGivesBackAllItTook(
        [this] { ASSERT_NE(LoadStartListAiObject(tvm_tools::kDemoDirector), nullptr); });
    AI_RefPatch_Clear();
    AI_CompiledMode = 1;
}
