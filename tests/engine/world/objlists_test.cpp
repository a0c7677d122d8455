/*
 * Loads list items from small archives built on the spot and checks the records that come back.
 * ListArchive puts the item under test at kList, next to two objects and two pairs it may refer
 * to; a test opens that archive and calls Load with the loader to try and a speed flag, false for
 * the direct form and true for the streamed one. Objects brought in by reference outlive the list
 * that points at them, so a test removes them itself or leaves them to the fixture's TearDown.
 */
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "platform/addr32.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/world/objlists.h"
#include "engine/world/objload.h"
#include "tests/engine/world/load_fixture.h"
#include "tests/support/alloc_balance.h"

using namespace tvm_tools;

namespace objlists_test
{
constexpr std::uint32_t kList = 0x04000001;
constexpr std::uint32_t kA = 0x04000101;
constexpr std::uint32_t kB = 0x04000102;
constexpr std::uint32_t kPairA = 0x04000201;
constexpr std::uint32_t kPairB = 0x04000202;
constexpr std::uint32_t kMissing = 0x04000999;

GaoDesc At(float x)
{
    GaoDesc d;
    d.identity = 0x1000;
    d.matrix = Translation(x, 0, 0);
    return d;
}

// kPairA joins object kA with the value 11, while kPairB has object key 0 and so loads with a null
// object.
WorldArchive ListArchive(const WrittenItem& direct, const WrittenItem& streamed)
{
    WorldArchive archive = SingleItem(kList, direct, streamed);
    archive.Add(kA, WriteGao(At(1), Form::Direct), WriteGao(At(1), Form::Streamed));
    archive.Add(kB, WriteGao(At(2), Form::Direct), WriteGao(At(2), Form::Streamed));
    archive.Add(kPairA, WritePair(kA, 11));
    archive.Add(kPairB, WritePair(0, 12));
    return archive;
}

class ListTest : public LoadTest
{
protected:
    // Removes kA and kB if the loader's map still knows them, 0xFFFFFFFF being its answer for an
    // item that is not loaded. An object that a test has already removed must have left the map by
    // then, or it would be removed twice.
    void TearDown() override
    {
        for (std::uint32_t key : {kA, kB})
        {
            const std::uint32_t address = LOA_GetLoadedAddress(BIG_GetFilePos(key));
            if (address != 0xFFFFFFFF)
            {
                OBJ_GameObject_Remove(static_cast<OBJ_GameObject*>(ADDR32_ToPtr(address)), 0);
            }
        }
        LoadTest::TearDown();
    }
};

TEST_F(ListTest, KeyListsInBothFormsIgnoreATrailingPartialEntry)
{
    WrittenItem direct = WriteKeyList({5, 6, 7}, Form::Direct, false);
    WrittenItem streamed = WriteKeyList({5, 6, 7}, Form::Streamed, false);
    // The spare bytes must not make a fourth entry. Count stays 3 with 5 bytes more in the direct
    // form and 3 in the streamed one, so an entry is longer than that in each.
    direct.bytes.resize(direct.bytes.size() + 5);
    streamed.bytes.resize(streamed.bytes.size() + 3);
    ASSERT_TRUE(Open(ListArchive(direct, streamed)));
    for (bool speed : {false, true})
    {
        auto* list = static_cast<LST_KeyList*>(Load(kList, LST_LoadKeyList, speed));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count, 3u);
        EXPECT_EQ(list->keys[0], 5u);
        EXPECT_EQ(list->keys[2], 7u);
        LST_FreeKeyList(list);
    }
    EXPECT_EQ(LST_LoadKeyList(BIG_GetFilePos(kPairA) + 0x7FFFFFF), nullptr);
}

TEST_F(ListTest, ObjectTableFillsAsItsObjectsLoad)
{
    // Each key keeps its slot, loaded or not: the missing key and key 0 leave null at indexes 1
    // and 3, and kB stays at index 2. Index 4 is past the end and also reads as null.
    const std::vector<std::uint32_t> keys = {kA, kMissing, kB, 0};
    ASSERT_TRUE(Open(ListArchive(WriteKeyList(keys, Form::Direct), WriteKeyList(keys, Form::Streamed))));
    std::string forms[2];
    for (bool speed : {false, true})
    {
        auto* table = static_cast<LST_ObjectTable*>(Load(kList, LST_LoadObjectTable, speed));
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->count, 4u);
        EXPECT_NE(LST_GetObjectAt(table, 0), nullptr);
        EXPECT_EQ(LST_GetObjectAt(table, 1), nullptr);
        EXPECT_NE(LST_GetObjectAt(table, 2), nullptr);
        EXPECT_EQ(LST_GetObjectAt(table, 3), nullptr);
        EXPECT_EQ(LST_GetObjectAt(table, 4), nullptr);
        forms[speed] = Describe(table->objects[0]) + Describe(table->objects[2]);
        // The objects go before the table, whose array is still needed to find them, and before
        // the next pass loads them anew.
        for (std::uint32_t i : {0u, 2u})
        {
            OBJ_GameObject_Remove(table->objects[i], 0);
        }
        LST_FreeObjectTable(table);
    }
    EXPECT_EQ(forms[0], forms[1]);
}

TEST_F(ListTest, PairListsEmptyAndWithPairs)
{
    const std::vector<std::uint32_t> keys = {kPairA, 0, kPairB};
    ASSERT_TRUE(Open(ListArchive(WriteKeyList(keys, Form::Direct), WriteKeyList(keys, Form::Streamed))));
    for (bool speed : {false, true})
    {
        auto* list = static_cast<LST_PairList*>(Load(kList, LST_LoadPairList, speed));
        ASSERT_NE(list, nullptr);
        // Unlike an object table, a pair list drops key 0 and closes the gap: three keys give
        // count 2, and kPairB moves from index 2 to index 1.
        ASSERT_EQ(list->count, 2u);
        ASSERT_NE(list->pairs[0], nullptr);
        EXPECT_NE(list->pairs[0]->object, nullptr);
        EXPECT_EQ(list->pairs[0]->value, 11u);
        EXPECT_EQ(list->pairs[1]->object, nullptr);
        EXPECT_EQ(list->pairs[1]->value, 12u);
        OBJ_GameObject_Remove(list->pairs[0]->object, 0);
        LST_FreePairList(list);
    }
}

TEST_F(ListTest, EmptyPairListIsAnEmptyRecordAndAMissingOneNull)
{
    // An item with no bytes is valid as a pair list but gives null when read as a key list.
    ASSERT_TRUE(Open(ListArchive(WrittenItem{}, WrittenItem{})));
    auto* list = static_cast<LST_PairList*>(Load(kList, LST_LoadPairList, false));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 0u);
    EXPECT_EQ(list->pairs, nullptr);
    LST_FreePairList(list);
    EXPECT_EQ(Load(kMissing, LST_LoadPairList, false), nullptr);
    EXPECT_EQ(Load(kList, LST_LoadKeyList, false), nullptr);
}

TEST_F(ListTest, LinkTableKeepsInitialValuesAndResolvesItsObjects)
{
    std::vector<LinkDesc> links(2);
    for (std::uint16_t l = 0; l < 2; ++l)
    {
        links[l].pairKey = kPairA;
        for (std::uint16_t t = 0; t < 3; ++t)
        {
            // The numbers tell the sub-entries apart: link 1, target 2 gets 10 * 1 + 2 = 12, flags
            // 3 and value 102. Target 1 of both links names a missing object and must end up null.
            links[l].targets.push_back({static_cast<std::uint16_t>(10 * l + t), t == 1 ? kMissing : kA,
                                        static_cast<std::uint8_t>(t + 1), static_cast<std::uint16_t>(100 + t)});
        }
    }
    ASSERT_TRUE(Open(ListArchive(WriteLinkTable(links), WriteLinkTable(links))));
    // Loaded first, so that the link table can be checked to point at this very record and not at
    // a second copy.
    auto* pair = static_cast<LST_Pair*>(Load(kPairA, LST_LoadPair, false));
    ASSERT_NE(pair, nullptr);
    auto* table = static_cast<LST_LinkTable*>(Load(kList, LST_LoadLinkTable, false));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->count, 2u);
    for (std::uint32_t l = 0; l < 2; ++l)
    {
        const LST_LinkEntry& entry = table->entries[l];
        EXPECT_EQ(entry.network, pair);
        ASSERT_EQ(entry.subEntryCount, 3u);
        for (std::uint32_t t = 0; t < 3; ++t)
        {
            const LST_LinkSubEntry& s = entry.subEntries[t];
            EXPECT_EQ(s.current, 10 * l + t);
            EXPECT_EQ(s.initial, s.current);
            EXPECT_EQ(s.currentFlags, t + 1);
            EXPECT_EQ(s.initialFlags, s.currentFlags);
            EXPECT_EQ(s.value, 100 + t);
            EXPECT_EQ(s.distance, 0.0f);
            EXPECT_EQ(s.target != nullptr, t != 1);
        }
    }
    EXPECT_EQ(table->entries[0].subEntries[0].target, pair->object);
    // The pair is freed by hand, so the map must forget its address first or it would keep
    // pointing at freed memory. Object kA is left to TearDown.
    LOA_ForgetAddress(pair);
    MEM_Free(pair);
    OBJ_FreeLinkTable(table);
}

TEST_F(ListTest, LinkCountsLargerThanTheItemAreRefused)
{
    const std::vector<LinkDesc> links = {{kPairA, {{1, kA, 0, 0}, {2, kA, 0, 0}}}};
    const WrittenItem item = WriteLinkTable(links);
    const std::uint32_t bytes = static_cast<std::uint32_t>(item.bytes.size());
    struct Case
    {
        const char* field;
        std::uint32_t value;
    };
    // The item holds one link with two targets, so 2 links or 3 targets are one too many. The
    // item's byte size, used as a target count, would pass a check that compares count with bytes
    // and forgets the size of an entry.
    const Case cases[] = {
        {"count", 0xFFFFFFFF},     {"count", 2}, {"link.0.targets", 0xFFFFFFFF}, {"link.0.targets", 3},
        {"link.0.targets", bytes},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
        LOA_FreeMaps();
        BIG_Close();
        LOA_ResetMaps();
        const WrittenItem bad = WriteLinkTable(links, {{c.field, c.value}});
        ASSERT_TRUE(Open(ListArchive(bad, bad)));
        EXPECT_EQ(Load(kList, LST_LoadLinkTable, false), nullptr);
        // Counting starts after a first refused load, so that what the reader sets up once doesn't
        // show as a leak.
        AllocBalance balance;
        EXPECT_EQ(Load(kList, LST_LoadLinkTable, false), nullptr);
        EXPECT_TRUE(balance.AtStart());
    }
}

TEST_F(ListTest, TableReferenceLoadsItsTable)
{
    const std::vector<std::uint32_t> keys = {kA};
    WorldArchive archive = ListArchive(WriteTableRef(0x04000300, 9), WriteTableRef(0x04000300, 9));
    archive.Add(0x04000300, WriteKeyList(keys, Form::Direct), WriteKeyList(keys, Form::Streamed));
    ASSERT_TRUE(Open(archive));
    auto* record = static_cast<LST_TableRef*>(Load(kList, LST_LoadTableRef, false));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->value, 9u);
    EXPECT_EQ(record->useCount, 0u);
    ASSERT_NE(record->table, nullptr);
    EXPECT_NE(LST_GetObjectAt(record->table, 0), nullptr);
    // The object is removed while the record still leads to it; the next call frees record and
    // table together.
    OBJ_GameObject_Remove(record->table->objects[0], 0);
    LST_FreeWithTable(record);
}

} // namespace objlists_test
