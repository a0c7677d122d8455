/*
 * Runs the scripts of the demo universe through the engine's loader and runner. A test opens the
 * demo archive, takes the universe key from its header, loads the instance between the begin and
 * end of speed mode, and hands it to m_instances of the fixture. It then runs track 0 directly or
 * whole frames with AI_RunInstance, and reads the effect from the live variables, the captured
 * debug output or a fake shell hook.
 */
#include "engine/ai/aiinstance.h"
#include "engine/ai/aishellhooks.h"
#include "engine/base/engclock.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/speedmode.h"
#include "platform/dialog.h"
#include "tests/support/ai_fixture.h"
#include "tools/demo/demodata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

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
        // Each run needs a fresh cursor at the first node, because AI_RunFunction gets its address
        // and can move it.
        AI_Word cursor = AI_NodeWord(track0->nodes);
        AI_RunFunction(track0, &cursor, 0, 0, false);
    }
    std::int32_t frames;
    // The live variables are raw bytes, so the counter is copied out by its offset.
    std::memcpy(&frames, universe->live + tvm_tools::kDemoFramesOffset, 4);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(universe->model->variables->descs[0].flags, 0x10);
}

TEST_F(DemoUniverseTest, TracesItsFrameCountOnceASecondThroughTheRunner)
{
    ASSERT_TRUE(Open(tvm_tools::DemoEngineArchive()));
    const std::uint32_t key = BIG_GetHeader()->universeKey;
    LOA_BeginSpeedMode(key);
    AI_Instance* universe = AI_LoadInstanceByKey(key);
    LOA_EndSpeedMode();
    ASSERT_NE(universe, nullptr);
    m_instances.push_back(universe);
    // Four frames of 0.25 make one second, so ten frames give two lines, in frames 5 and 10.
    TIM_Clock.frameTime = 0.25f;
    for (int frame = 0; frame < 10; ++frame)
    {
        AI_RunInstance(universe);
    }
    // The wait starts in frame 1 and runs out in frame 5; the trace names the count after that frame's
    // track 0, then the wait starts again.
    EXPECT_EQ(PLAT_CapturedDebugOutput(), "AI 8005: world 0, int 5\nAI 8005: world 0, int 10\n");
}

TEST_F(DemoUniverseTest, SendsTheFirstMenuMessageOnceOnItsFirstFrame)
{
    ASSERT_TRUE(Open(tvm_tools::DemoEngineArchive()));
    const std::uint32_t key = BIG_GetHeader()->universeKey;
    LOA_BeginSpeedMode(key);
    AI_Instance* universe = AI_LoadInstanceByKey(key);
    LOA_EndSpeedMode();
    ASSERT_NE(universe, nullptr);
    m_instances.push_back(universe);
    // Static storage lets the hook use the list without a capture; it also outlives the test,
    // hence the clear.
    static std::vector<std::pair<int, int>> messages;
    messages.clear();
    AI_ShellHooks hooks{};
    hooks.sendMenuMessage = [](int message, int value)
    {
        messages.emplace_back(message, value);
        return 8;
    };
    AI_SetShellHooks(hooks);
    AI_RunInstance(universe);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{tvm_tools::kDemoFirstMenuMessage, 0}}), messages);
    for (int frame = 0; frame < 3; ++frame)
        AI_RunInstance(universe);
    EXPECT_EQ(1u, messages.size());
    AI_SetShellHooks({});
}
} // namespace
