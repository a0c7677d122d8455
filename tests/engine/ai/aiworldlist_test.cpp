#include "engine/base/memarray.h"
#include "engine/loading/loaderflags.h"
#include "engine/modifiers/modifiertypes.h"
#include "engine/world/engglobals.h"
#include "engine/world/engine.h"
#include "engine/world/shellhooks.h"
#include "engine/world/world.h"
#include "engine/world/worldlist.h"
#include "engine/world/worldload.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/world_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tvm_tools;

namespace
{
std::vector<std::string> g_log;

class WorldListNativeTest : public AiTest
{
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        g_log.clear();
        ENG_ShellHooks shell{};
        shell.logLine = [](const char* text) { g_log.emplace_back(text); };
        ENG_SetShellHooks(shell);
        WOR_InitVisitedTable();
        MDF_RegisterTypes();
        MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
        ASSERT_TRUE(Open(wlfix::WorldListArchive().Build()));
        LOA_SpeedModeEnabled = 0;
        g_SuperWorld = WOR_CreateSuperWorld();
    }
    void TearDown() override
    {
        ENG_ResetWorlds();
        WOR_FreeVisitedTable();
        ENG_SetShellHooks(ENG_ShellHooks{});
        AiTest::TearDown();
    }
    // Runs a script that pushes the key and calls native 8006.
    void RunNative(const std::function<void(AiAssembler&)>& pushKey)
    {
        AiAssembler a;
        pushKey(a);
        a.Native(8006);
        AI_Function* function = Function(a.Finish());
        ASSERT_NE(function, nullptr);
        Run(function, Instance(AiVariablesFile{}, {function}));
    }
};
} // namespace

TEST_F(WorldListNativeTest, LoadsTheListAndPushesZero)
{
    RunNative([](AiAssembler& a) { a.Int(static_cast<std::int32_t>(wlfix::kListA)); });
    EXPECT_EQ(Top().type, AI_kTypeInt);
    EXPECT_EQ(TopInt(), 0);
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_NE(g_log[0].find("Loading WOL: 0XF000021="), std::string::npos);
    EXPECT_NE(WOR_FindLoadedWorld(wlfix::kW1), nullptr);
    EXPECT_NE(WOR_FindLoadedWorld(wlfix::kW2), nullptr);
}

TEST_F(WorldListNativeTest, AFloatKeyIsRoundedToTheNearestTiesToEven)
{
    struct Case
    {
        float key;
        const char* logged;
    };
    for (const Case& c : {Case{2.5f, "0X2="}, Case{3.5f, "0X4="}, Case{6.7f, "0X7="}})
    {
        SCOPED_TRACE(c.key);
        g_log.clear();
        ENG_ResetWorlds();
        MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
        g_SuperWorld = WOR_CreateSuperWorld();
        RunNative([&](AiAssembler& a) { a.Float(c.key); });
        EXPECT_EQ(TopInt(), 0);
        ASSERT_EQ(g_log.size(), 1u);
        EXPECT_NE(g_log[0].find(c.logged), std::string::npos) << g_log[0];
    }
}
