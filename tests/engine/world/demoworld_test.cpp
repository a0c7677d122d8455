#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/speedmode.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/textblocks.h"
#include "engine/world/world.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldload.h"
#include "tests/engine/world/load_fixture.h"
#include "tests/support/big_archive_file.h"
#include "tools/demo/demodata.h"
#include "tools/demo/startworld.h"

#include <fstream>
#include <iterator>

using namespace tvm_tools;

namespace
{
class DemoWorldTest : public LoadTest
{
protected:
    void SetUp() override
    {
        LoadTest::SetUp();
        MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
        WriteDemoDataSet(m_dir.Path() / "data");
        std::ifstream file(m_dir.Path() / "data" / "Talvan.bf", std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        ASSERT_TRUE(OpenBytes(bytes));
        WOR_LoadWorldTable();
        WOR_LoadListKeyTable();
    }
    void TearDown() override
    {
        ENG_ForEachLoadedWorld([](WOR_World* world, std::uint32_t) { WOR_World_Destroy(world); });
        MEM_PairArray_Free(&ENG_LoadedWorlds);
        TXT_FreeTextLists(1);
        WOR_FreeLoadedKeyArrays();
        WOR_CurrentWorld = nullptr;
        LoadTest::TearDown();
    }
};
} // namespace

TEST_F(DemoWorldTest, EveryWorldOfTheStartListLoadsAlikeInBothModes)
{
    // The header names the demo universe AI, not a start list: nothing asks for the start list yet.
    EXPECT_EQ(BIG_GetHeader()->universeKey, tvm_tools::kDemoUniverseKey);
    ASSERT_EQ(WOR_GetListKey(WOR_GetCurrentListIndex()), kDemoStartList);
    const WOR_WorldTableEntry* entry = WOR_FindWorldTableEntry(kDemoStartList);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->count, 2u);
    EXPECT_EQ(entry->keys[1], kDemoMainWorld);
    for (std::uint32_t i = 0; i < entry->count; ++i)
    {
        const std::uint32_t key = entry->keys[i];
        std::string forms[2];
        for (bool speed : {false, true})
        {
            SCOPED_TRACE(std::to_string(key) + (speed ? " speed" : " direct"));
            if (speed)
            {
                LOA_BeginSpeedMode(key);
                ASSERT_TRUE(LOA_IsSpeedMode());
            }
            WOR_World* world = ENG_LoadWorldByKey(key, 0, 1);
            LOA_EndSpeedMode();
            ASSERT_NE(world, nullptr);
            forms[speed] = DescribeWorld(world);
            if (key == kDemoMainWorld)
            {
                EXPECT_EQ(WOR_ObjectCount(world), 8u);
                EXPECT_NE(world->textListKey, 0xFFFFFFFFu);
                const OBJ_GameObject* grandchild = WOR_ObjectAt(world, 3);
                ASSERT_NE(grandchild, nullptr);
                EXPECT_EQ(grandchild->matrices[0].m[3][0], 2.0f);
                EXPECT_EQ(grandchild->matrices[0].m[3][1], 1.0f);
                const OBJ_GameObject* linked = WOR_ObjectAt(world, 6);
                ASSERT_NE(linked->extended->linkTable, nullptr);
                EXPECT_FLOAT_EQ(linked->extended->linkTable->entries[0].subEntries[0].distance, 5.0f);
                EXPECT_TRUE(WOR_ObjectAt(world, 5)->secondFlags & OBJ_SF_HIDDEN);
                EXPECT_TRUE(WOR_ObjectAt(world, 4)->secondFlags & OBJ_SF_PAIR_LIST);
            }
            ENG_ForEachLoadedWorld([](WOR_World* loaded, std::uint32_t) { WOR_World_Destroy(loaded); });
            MEM_Array_Clear(&ENG_LoadedWorlds);
            WOR_FreeVisitedTable();
            WOR_InitVisitedTable();
        }
        EXPECT_EQ(forms[0], forms[1]);
    }
}

TEST_F(DemoWorldTest, TextListsOfTheMainWorld)
{
    TXT_LoadTextLists(0x3E010001);
    ASSERT_NE(TXT_WorldList(), nullptr);
    ASSERT_NE(TXT_WorldList()->blocks[0], nullptr);
    EXPECT_STREQ(TXT_WorldList()->blocks[0]->strings->bytes, "Welcome");
    ASSERT_NE(TXT_CommonList(), nullptr);
    ASSERT_NE(TXT_CommonList()->blocks[0], nullptr);
    EXPECT_EQ(TXT_CommonList()->blocks[0]->count, 2u);
}
