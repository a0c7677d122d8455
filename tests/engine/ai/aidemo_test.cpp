#include "engine/ai/aiinstance.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/speedmode.h"
#include "tests/support/ai_fixture.h"
#include "tools/demo/demodata.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class DemoUniverseTest : public AiTest
{
};

TEST_F(DemoUniverseTest, LoadsAsTheGameDoesAndCountsItsRuns)
{
    ASSERT_TRUE(Open(tvm_tools::DemoEngineArchive()));
    const std::uint32_t key = BIG_GetHeader()->universeKey;
    ASSERT_EQ(key, tvm_tools::kDemoUniverseKey);
    LOA_BeginSpeedMode(key);
    AI_Instance* universe = AI_LoadInstanceByKey(key);
    LOA_EndSpeedMode();
    ASSERT_NE(universe, nullptr);
    m_instances.push_back(universe);
    AI_Function* track0 = universe->tracks[0].function;
    ASSERT_NE(track0, nullptr);
    ASSERT_NE(track0->nodes, nullptr);
    for (int run = 0; run < 3; ++run)
    {
        AI_SetCurrentInstance(universe);
        AI_Word cursor = AI_NodeWord(track0->nodes);
        AI_RunFunction(track0, &cursor, 0, 0, false);
    }
    std::int32_t frames;
    std::memcpy(&frames, universe->live + tvm_tools::kDemoFramesOffset, 4);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(universe->model->variables->descs[0].flags, 0x10);
}
} // namespace
