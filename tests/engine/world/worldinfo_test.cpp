/*
 * Checks the two lookup tables read from an archive, one giving the world keys of a list and one
 * giving the ordered list keys, and then some small global settings. The table tests write an
 * archive, open it, load both tables and query them through global functions. The tables are
 * global state, so a test that loads several archives in a loop resets the loader between rounds.
 * The settings tests need no archive and call the setters and getters directly.
 */
#include "engine/loading/bigfile.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/world/worldinfo.h"
#include "tests/engine/world/load_fixture.h"

using namespace tvm_tools;

namespace worldinfo_test
{
class WorldInfoTest : public LoadTest
{
protected:
    void TearDown() override
    {
        // The tables go first, ahead of the base fixture's own teardown.
        WOR_FreeWorldTables();
        LoadTest::TearDown();
    }
    // The caller names the key that the list key table is stored under, since the loader looks
    // under a different one with streaming on or off.
    void OpenWith(const WrittenItem& worldTable, const WrittenItem& listKeys, std::uint32_t listKeysKey)
    {
        WorldArchive archive;
        archive.Add(kWorldTableKey, worldTable);
        archive.Add(listKeysKey, listKeys);
        // A failed assertion returns from this helper only; the calling test goes on.
        ASSERT_TRUE(Open(archive));
        WOR_LoadWorldTable();
        WOR_LoadListKeyTable();
    }
};

// The position in this vector is the index the lookups return, so 0x0F000003 is index 2, the last
// valid one.
const std::vector<ListKeyEntry> kLists = {{0x0F000001, "first"}, {0x0F000002, "second"}, {0x0F000003, "third"}};

TEST_F(WorldInfoTest, WorldTableLookups)
{
    // The higher list key is given first, and both must be found.
    OpenWith(WriteWorldTable({{0x0F000002, {0x0E000001, 0x0E000002}}, {0x0F000001, {0x0E000009}}}),
             WriteListKeyTable(1, kLists), kListKeyTableStreaming);
    EXPECT_EQ(WOR_WorldTableSize(), 2u);
    const WOR_WorldTableEntry* entry = WOR_FindWorldTableEntry(0x0F000002);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->count, 2u);
    EXPECT_EQ(entry->keys[entry->count - 1], 0x0E000002u); // the main world
    EXPECT_NE(WOR_FindWorldTableEntry(0x0F000001), nullptr);
    // This key is in the list key table but not in the world table; the lookup must not mix the
    // two.
    EXPECT_EQ(WOR_FindWorldTableEntry(0x0F000003), nullptr);
}

TEST_F(WorldInfoTest, MalformedOrMissingWorldTablesAreEmpty)
{
    // Each override claims more than the single entry with its single key holds, and the table
    // must come out empty, not partly filled.
    for (const Overrides& bad :
         {Overrides{{"count", 3}}, Overrides{{"entry.0.count", 0xFFFFFFFF}}, Overrides{{"entry.0.count", 2}}})
    {
        LOA_FreeMaps();
        BIG_Close();
        LOA_ResetMaps();
        OpenWith(WriteWorldTable({{0x0F000002, {0x0E000001}}}, bad), WriteListKeyTable(0, kLists),
                 kListKeyTableStreaming);
        EXPECT_EQ(WOR_WorldTableSize(), 0u);
    }
    // Neither table is in this archive, so the list keys loaded in the last round must be gone
    // too.
    WorldArchive none;
    none.Add(0x01000000, WriteDisplayType(0));
    ASSERT_TRUE(Open(none));
    WOR_LoadWorldTable();
    WOR_LoadListKeyTable();
    EXPECT_EQ(WOR_WorldTableSize(), 0u);
    EXPECT_EQ(WOR_GetListKey(0), 0xFFFFFFFFu);
    EXPECT_EQ(WOR_FindListKey(0x0F000001), -1);
}

TEST_F(WorldInfoTest, ListKeyTableIndexAndClamp)
{
    struct Case
    {
        std::uint32_t defaultIndex;
        int current;
    };
    // With three lists the last index is 2: a default of 1 stays, 7 is clamped to 2, and
    // 0xFFFFFFFF also gives 2, so it counts as a large unsigned value and not as -1.
    for (const Case c : {Case{1, 1}, Case{7, 2}, Case{0xFFFFFFFF, 2}})
    {
        LOA_FreeMaps();
        BIG_Close();
        LOA_ResetMaps();
        OpenWith(WriteWorldTable({}), WriteListKeyTable(c.defaultIndex, kLists), kListKeyTableStreaming);
        EXPECT_EQ(WOR_GetCurrentListIndex(), c.current);
    }
    EXPECT_EQ(WOR_FindListKey(0x0F000003), 2);
    EXPECT_EQ(WOR_FindListKey(0x0F000009), -1);
    EXPECT_EQ(WOR_GetListKey(0), 0x0F000001u);
    EXPECT_EQ(WOR_GetListKey(3), 0xFFFFFFFFu);
    EXPECT_EQ(WOR_GetListKey(-1), 0xFFFFFFFFu);
    // The setter takes signed values and clamps at both ends: 9 becomes 2 and -3 becomes 0.
    WOR_SetCurrentListIndex(9);
    EXPECT_EQ(WOR_GetCurrentListIndex(), 2);
    WOR_SetCurrentListIndex(-3);
    EXPECT_EQ(WOR_GetCurrentListIndex(), 0);
}

TEST_F(WorldInfoTest, TheStreamingFlagPicksTheListKeyTable)
{
    WorldArchive archive;
    archive.Add(kListKeyTableStreaming, WriteListKeyTable(0, {{0x0F000001, "streamed"}}));
    archive.Add(kListKeyTableDirect, WriteListKeyTable(0, {{0x0F000002, "direct"}}));
    ASSERT_TRUE(Open(archive));
    WOR_LoadListKeyTable();
    EXPECT_EQ(WOR_GetListKey(0), 0x0F000001u);
    // The archive stays open; loading again with the flag cleared replaces the streamed table.
    LOA_SpeedModeEnabled = 0;
    WOR_LoadListKeyTable();
    EXPECT_EQ(WOR_GetListKey(0), 0x0F000002u);
}

TEST_F(WorldInfoTest, ListKeyCountLargerThanTheItemIsRefused)
{
    // Four entries are claimed and three written, which drops the whole table and leaves the
    // current index at 0.
    OpenWith(WriteWorldTable({}), WriteListKeyTable(0, kLists, {{"count", 4}}), kListKeyTableStreaming);
    EXPECT_EQ(WOR_GetListKey(0), 0xFFFFFFFFu);
    EXPECT_EQ(WOR_GetCurrentListIndex(), 0);
}

TEST(WorldSettings, MapSectors)
{
    // These two full names give sector 4; another name starting with 65, such as 65_Hall, gives 8.
    WOR_SetLevel65Rooms("65_Cellar", "65 Tower");
    const struct
    {
        const char* name;
        int sector;
    } cases[] = {
        {"20_Start", 1}, {"40", 1},        {"70 x", 2},     {"100a", 3},    {"110", 3},  {"120", 3},  {"210", 3},
        {"230", 3},      {"65_Cellar", 4}, {"65 Tower", 4}, {"65_Hall", 8}, {"400", 5},  {"410", 5},  {"710", 6},
        {"35", 7},       {"45", 7},        {"55", 7},       {"75", 7},      {"85", 7},   {"105", 9},  {"115", 9},
        {"125", 9},      {"205", 9},       {"215", 9},      {"235", 9},     {"415", 10}, {"425", 10}, {"715", 11},
        {"615", 12},     {"605", 13},      {"999", 0},      {"Town", 0},    {"", 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(WOR_MapSectorOfName(c.name), c.sector) << c.name;
    }
    EXPECT_EQ(WOR_GetMapSector(), 0); // no main actor
}

TEST(WorldSettings, VariantsAndSmallSettings)
{
    EXPECT_EQ(WOR_GetVariant(0x1234), -1);
    WOR_SetVariant(0x1234, 2);
    // A stored 0 must stay distinct from the -1 of an unset variant.
    WOR_SetVariant(0x0001, 0);
    EXPECT_EQ(WOR_GetVariant(0x1234), 2);
    EXPECT_EQ(WOR_GetVariant(0x0001), 0);
    WOR_ClearVariants();
    EXPECT_EQ(WOR_GetVariant(0x1234), -1);
    WOR_SetMapLocation(3);
    WOR_SetMapLocation2(4);
    WOR_SetProgressStage(5);
    ENG_SetBloodOn(1);
    EXPECT_EQ(WOR_GetMapLocation(), 3);
    EXPECT_EQ(WOR_GetMapLocation2(), 4);
    EXPECT_EQ(WOR_GetProgressStage(), 5);
    EXPECT_EQ(ENG_IsBloodOn(), 1);
}

} // namespace worldinfo_test
