/*
 * Checks that action kits, actions and channel maps load alike in both forms, that damaged blocks
 * are refused without leaking, and that use counts balance. Tests write an archive, load from it
 * directly or in speed mode and free the result through the matching call. Kind ties a block to
 * its loader and its release, so one loop can serve different blocks. Where memory is measured, a
 * first load is made and freed to warm the read buffers, and only then is the AllocBalance taken.
 */
#include "engine/world/channelmap.h"
#include "tests/engine/world/action_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

using namespace tvm_tools;

namespace action_test
{
// Three actions: two items with a table written out of order, an empty action, and a one-item action
// sharing the first list; slot 2 is empty.
KitDesc SampleKit()
{
    KitDesc kit;
    // A key of 0 leaves its slot empty, so the third action sits in slot 3.
    kit.slots = {kActionKeyBase, kActionKeyBase + 1, 0, kActionKeyBase + 2};
    ActActionDesc first;
    first.loopItem = 0;
    // The repeat of 0 reads back as 1, and so does the increment of 0 below.
    first.items = {ItemOf(kListKeyBase, 2), ItemOf(kListKeyBase + 1, 0)};
    first.items[0].channelMap = kMapKeyBase;
    first.items[0].mode = 0x26;
    first.items[0].flags = ACT_IF_LOOK_AT;
    first.items[0].word = 0xBEEF;
    first.items[0].second = 9;
    first.items[1].speed = 30.0f;
    first.items[1].increment = 0;
    // The fields are target, action, flags and blend: {1, 1, 0x10, 0x43} is described as
    // "1->1/16/67". The targets are written as 3, 1, 2 and come back in ascending order.
    first.items[1].transitions = {{3, 3, 0x01, 3}, {1, 1, 0x10, 0x43}, {2, 2, 0x02, 0}};
    ActActionDesc one;
    one.items = {ItemOf(kListKeyBase)};
    one.items[0].transitions = {{ACT_FADE_IN_KEY, 0, 0, 5}, {ACT_FADE_OUT_KEY, 0, 0, 9}};
    kit.actions = {{kActionKeyBase, first}, {kActionKeyBase + 1, ActActionDesc{}}, {kActionKeyBase + 2, one}};
    kit.lists = {{kListKeyBase, RootTrack(60, 1.0f)}, {kListKeyBase + 1, RootTrack(120, 1.0f)}};
    kit.maps = {{kMapKeyBase, {{0, 1, 0}, {1, 2, 1}, {2, 3, 0}}}};
    return kit;
}

// The parameter is a copy of the caller's pointer and only the copy is nulled. A caller with
// another use left can go on reading the kit, as SaveReplaceRestoreKeepsEveryUseCount does.
void FreeKit(ACT_ActionKit* kit)
{
    ACT_FreeActionKit(&kit, 0);
    EXPECT_EQ(kit, nullptr);
}

TEST_F(ActionTest, BothFormsReadTheSameKit)
{
    ASSERT_TRUE(OpenKit(SampleKit()));
    std::string described[2];
    for (bool speed : {false, true})
    {
        ACT_ActionKit* kit = LoadKit(speed);
        ASSERT_NE(kit, nullptr);
        // Described before UseKit, so the use counts still show 0. The flag serves as index: 0
        // direct, 1 speed mode.
        described[speed] = DescribeKit(kit);
        UseKit(kit);
        FreeKit(kit);
    }
    EXPECT_EQ(described[0], described[1]);
    // In slot 0, "9,38,4,48879" is second 9, mode 0x26, ACT_IF_LOOK_AT and word 0xBEEF. A -1 is a
    // list place without a list.
    EXPECT_EQ(described[0], "kit 4 use 0\n"
                            " slot 0 items 2 loop 0 use 0\n"
                            "  item 0 speed 60 repeat 2 bytes 9,38,4,48879,0 lists 1 -1 -1 -1 -1 -1 -1 -1 map 3\n"
                            "  item 1 speed 30 repeat 1 bytes 0,0,0,0,0 lists 1 -1 -1 -1 -1 -1 -1 -1 table inc 1:"
                            " 1->1/16/67 2->2/2/0 3->3/1/3\n"
                            " slot 1 items 0 loop 255 use 0\n"
                            " slot 2 empty\n"
                            " slot 3 items 1 loop 255 use 0\n"
                            "  item 0 speed 60 repeat 1 bytes 0,0,0,0,0 lists 1 -1 -1 -1 -1 -1 -1 -1 table inc 4:"
                            " 65533->0/0/9 65534->0/0/5\n");
}

TEST_F(ActionTest, TransitionsAreFoundFromTargetsWrittenOutOfOrder)
{
    ASSERT_TRUE(OpenKit(SampleKit()));
    ACT_ActionKit* kit = LoadKit(false);
    ASSERT_NE(kit, nullptr);
    struct Row
    {
        std::uint16_t from;
        std::uint8_t item;
        std::uint32_t to;
        int action; // -1: none
    };
    // Besides the unknown target 4, the misses are an item without a table, item 2 of two, no
    // current action, the empty action 1, the empty slot 2 and slot 7 of four. The fade-in row
    // finds a transition whose action is 0, which is why a miss is -1.
    const Row rows[] = {{0, 1, 1, 1},  {0, 1, 2, 2},         {0, 1, 3, 3},  {0, 1, 4, -1}, {0, 0, 1, -1},
                        {0, 2, 1, -1}, {ACT_NONE, 1, 1, -1}, {1, 0, 1, -1}, {2, 0, 1, -1}, {3, 0, ACT_FADE_IN_KEY, 0},
                        {7, 0, 1, -1}};
    for (const Row& row : rows)
    {
        const ACT_Transition* t = ACT_FindTransition(kit, row.from, row.item, row.to);
        EXPECT_EQ(t ? t->action : -1, row.action) << row.from << "/" << int(row.item) << "->" << row.to;
    }
    EXPECT_EQ(ACT_FindTransition(kit, 3, 0, ACT_FADE_OUT_KEY)->blend, 9);
    UseKit(kit);
    FreeKit(kit);
}

TEST_F(ActionTest, EmptyBlocksGiveEmptyRecords)
{
    ASSERT_TRUE(OpenItem(kKitKey, WrittenItem{}, WrittenItem{}));
    for (bool speed : {false, true})
    {
        auto* kit = LoadKit(speed);
        ASSERT_NE(kit, nullptr);
        EXPECT_EQ(kit->count, 0);
        // Room for 1024 slots, zeroed.
        EXPECT_EQ(kit->actions[1023], nullptr);
        FreeKit(kit);
        // The stored item is only bytes; the callback decides what they are read as, so one key
        // serves all three loaders.
        auto* action = static_cast<ACT_Action*>(Load(kKitKey, ACT_LoadAction, speed));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->itemCount, 0);
        EXPECT_EQ(action->items[15].lists[0], nullptr);
        ACT_FreeAction(&action, 0);
        EXPECT_EQ(action, nullptr);
        // An empty block gives no map at all, unlike a kit or an action.
        EXPECT_EQ(Load(kKitKey, ANI_LoadChannelMap, speed), nullptr);
    }
}

enum class Kind
{
    Kit,
    Action,
    Map
};

struct BadRow
{
    const char* name;
    Kind kind;
    WrittenItem direct;
    WrittenItem streamed;
};

// The lists are kNoKey because OpenItem writes an archive of this one item. Only the second item
// has a table.
ActActionDesc TwoItemsWithTable()
{
    ActActionDesc action;
    action.items = {ItemOf(kNoKey), ItemOf(kNoKey)};
    action.items[1].transitions = {{1, 1, 0, 3}, {2, 2, 0, 3}};
    return action;
}

WrittenItem Raw(std::vector<std::uint8_t> bytes)
{
    WrittenItem item;
    item.bytes = std::move(bytes);
    return item;
}

// Each row damages both forms alike. Kit entries take 8 bytes direct and 4 streamed, so 12 and 6
// bytes are one and a half entries, while 0x10000 slots are whole entries and fail by their
// number. The named values replace single fields: "count" 3 claims a third item where two were
// written, and "i0.transition" 1 claims a table for item 0, which has none.
std::vector<BadRow> BadRows()
{
    const ActActionDesc action = TwoItemsWithTable();
    std::vector<ChannelMapEntry> map = {{0, 1, 0}, {1, 2, 0}};
    return {
        {"kit size not whole entries", Kind::Kit, Raw(std::vector<std::uint8_t>(12, 1)),
         Raw(std::vector<std::uint8_t>(6, 1))},
        {"kit of 0x10000 slots", Kind::Kit, Raw(std::vector<std::uint8_t>(0x10000 * 8, 0)),
         Raw(std::vector<std::uint8_t>(0x10000 * 4, 0))},
        {"items past the block", Kind::Action, WriteAction(action, Form::Direct, {{"count", 3}}),
         WriteAction(action, Form::Streamed, {{"count", 3}})},
        {"255 items", Kind::Action, WriteAction(action, Form::Direct, {{"count", 255}}),
         WriteAction(action, Form::Streamed, {{"count", 255}})},
        {"transition count past the block", Kind::Action, WriteAction(action, Form::Direct, {{"i1.tcount", 3}}),
         WriteAction(action, Form::Streamed, {{"i1.tcount", 3}})},
        {"huge transition count", Kind::Action, WriteAction(action, Form::Direct, {{"i1.tcount", 0x40000000}}),
         WriteAction(action, Form::Streamed, {{"i1.tcount", 0x40000000}})},
        {"a table the item does not announce is missing", Kind::Action,
         WriteAction(action, Form::Direct, {{"i0.transition", 1}}),
         WriteAction(action, Form::Streamed, {{"i0.transition", 1}})},
        {"map count past the bytes", Kind::Map, WriteChannelMap(map, {{"count", 3}}),
         WriteChannelMap(map, {{"count", 3}})},
    };
}

LOA_LoaderCallback CallbackOf(Kind kind)
{
    return kind == Kind::Kit ? ACT_LoadActionKit : kind == Kind::Action ? ACT_LoadAction : ANI_LoadChannelMap;
}

void FreeLoaded(Kind kind, void* loaded)
{
    // Callers pass a load's result straight in, and a refused load gives null.
    if (!loaded)
    {
        return;
    }
    if (kind == Kind::Kit)
    {
        auto* kit = static_cast<ACT_ActionKit*>(loaded);
        ACT_FreeActionKit(&kit, 0);
    }
    else if (kind == Kind::Action)
    {
        auto* action = static_cast<ACT_Action*>(loaded);
        ACT_FreeAction(&action, 0);
    }
    else
    {
        auto* map = static_cast<ANI_ChannelMap*>(loaded);
        ACT_ReleaseSharedBlock(&map);
    }
}

TEST_F(ActionTest, BadBlocksFailCleanly)
{
    for (const BadRow& row : BadRows())
    {
        ASSERT_TRUE(OpenItem(kKitKey, row.direct, row.streamed)) << row.name;
        for (bool speed : {false, true})
        {
            FreeLoaded(row.kind, Load(kKitKey, CallbackOf(row.kind), speed)); // warms the read buffers
            const AllocBalance balance;
            EXPECT_EQ(Load(kKitKey, CallbackOf(row.kind), speed), nullptr) << row.name << " speed " << speed;
            // A refused load has to give back whatever it allocated before it met the damage.
            EXPECT_TRUE(balance.AtStart()) << row.name;
        }
    }
}

TEST_F(ActionTest, EveryCutOfABlockIsRefused)
{
    ActActionDesc action = TwoItemsWithTable();
    // The first item gets a table too, so that cuts fall into the tables of both items.
    action.items[0].transitions = {{0, 0, 0x40, 1}};
    const std::vector<ChannelMapEntry> map = {{0, 1, 0}, {5, 2, 1}};
    struct Whole
    {
        Kind kind;
        WrittenItem direct;
        WrittenItem streamed;
    };
    const Whole wholes[] = {{Kind::Action, WriteAction(action, Form::Direct), WriteAction(action, Form::Streamed)},
                            {Kind::Map, WriteChannelMap(map), WriteChannelMap(map)}};
    for (const Whole& whole : wholes)
    {
        for (bool speed : {false, true})
        {
            const std::vector<std::uint8_t>& bytes = speed ? whole.streamed.bytes : whole.direct.bytes;
            // Starts at 1 because an empty action block loads as an empty record, and stops short
            // of the whole block, which is valid.
            for (std::size_t keep = 1; keep < bytes.size(); ++keep)
            {
                const WrittenItem cut = Raw({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep)});
                ASSERT_TRUE(OpenItem(kKitKey, cut, cut));
                FreeLoaded(whole.kind, Load(kKitKey, CallbackOf(whole.kind), speed));
                const AllocBalance balance;
                EXPECT_EQ(Load(kKitKey, CallbackOf(whole.kind), speed), nullptr) << keep << " speed " << speed;
                EXPECT_TRUE(balance.AtStart()) << keep;
            }
        }
    }
}

// A kit is whole entries: a cut inside an entry is refused, a cut between entries is the shorter kit,
// its actions loaded.
TEST_F(ActionTest, EveryCutOfAKitIsRefusedOrShorter)
{
    KitDesc desc = SampleKit();
    for (bool speed : {false, true})
    {
        // Four slots make 32 direct or 16 streamed bytes. Keeping 12 is refused in the direct form
        // but gives a kit of three slots in the streamed one.
        const std::size_t entry = speed ? 4 : 8;
        for (std::size_t keep = 1; keep < desc.slots.size() * entry; ++keep)
        {
            desc.kitBytes = keep;
            ASSERT_TRUE(OpenKit(desc));
            FreeLoaded(Kind::Kit, LoadKit(speed)); // warms the read buffers
            const AllocBalance balance;
            ACT_ActionKit* kit = LoadKit(speed);
            if (keep % entry != 0)
            {
                EXPECT_EQ(kit, nullptr) << keep << " speed " << speed;
            }
            else
            {
                ASSERT_NE(kit, nullptr) << keep << " speed " << speed;
                EXPECT_EQ(kit->count, keep / entry);
                EXPECT_NE(kit->actions[0], nullptr) << keep << " speed " << speed;
                FreeKit(kit);
            }
            EXPECT_TRUE(balance.AtStart()) << keep << " speed " << speed;
        }
    }
}

TEST_F(ActionTest, ChannelMapCountsAndPositions)
{
    std::vector<ChannelMapEntry> many;
    for (int i = 0; i < 70; ++i)
    {
        // Of these 70 entries 64 are kept, so the last one is at position 63 with id 100 + 63 =
        // 163.
        many.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(100 + i), 1});
    }
    // Positions 64 and 200 lie past the last place, 63, yet the count stays at the three entries
    // written. Position 3 holds id 9 and model 2; position 0 is not named and reads 0xFF.
    const std::vector<ChannelMapEntry> far = {{64, 7, 7}, {200, 8, 8}, {3, 9, 2}};
    struct Row
    {
        std::vector<ChannelMapEntry> entries;
        int count;
        int position;
        int id;
        int model;
    };
    const Row rows[] = {{many, 64, 63, 163, 1}, {far, 3, 3, 9, 2}, {far, 3, 0, 0xFF, 0xFF}};
    for (const Row& row : rows)
    {
        ASSERT_TRUE(OpenItem(kKitKey, WriteChannelMap(row.entries), WriteChannelMap(row.entries)));
        for (bool speed : {false, true})
        {
            auto* loaded = static_cast<ANI_ChannelMap*>(Load(kKitKey, ANI_LoadChannelMap, speed));
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(loaded->count, row.count);
            EXPECT_EQ(loaded->useCount, 0);
            EXPECT_EQ(loaded->ids[row.position], row.id);
            EXPECT_EQ(loaded->models[row.position], row.model);
            ACT_ReleaseSharedBlock(&loaded);
            EXPECT_EQ(loaded, nullptr);
        }
    }
}

struct Counts
{
    std::vector<int> actions;
    std::vector<int> lists;
    int map;

    bool operator==(const Counts&) const = default;
};

// The lists and the map are passed in because the caller takes them before slot 0 is replaced. An
// empty slot counts as -1, distinct from an action with no uses.
Counts CountsOf(const ACT_ActionKit* kit, EVE_TrackList* const* lists, const ANI_ChannelMap* map)
{
    Counts counts;
    for (std::uint32_t i = 0; i < kit->count; ++i)
    {
        counts.actions.push_back(kit->actions[i] ? kit->actions[i]->useCount : -1);
    }
    counts.lists = {lists[0]->useCount, lists[1]->useCount};
    counts.map = map->useCount;
    return counts;
}

TEST_F(ActionTest, SaveReplaceRestoreKeepsEveryUseCount)
{
    ASSERT_TRUE(OpenKit(SampleKit()));
    for (bool speed : {false, true})
    {
        ACT_ActionKit* warm = LoadKit(speed);
        UseKit(warm);
        FreeKit(warm);
        const AllocBalance balance;
        ACT_ActionKit* kit = LoadKit(speed);
        ASSERT_NE(kit, nullptr);
        UseKit(kit);
        UseKit(kit); // a second object
        EVE_TrackList* lists[2] = {kit->actions[0]->items[0].lists[0], kit->actions[0]->items[1].lists[0]};
        const ANI_ChannelMap* map = kit->actions[0]->items[0].channelMap;
        const Counts before = CountsOf(kit, lists, map);
        // Two objects give each action two uses, and a use of an action also counts for its lists.
        // Actions 0 and 3 share the first list, 2 + 2 = 4; the second belongs to action 0 alone.
        EXPECT_EQ(before.actions, (std::vector<int>{2, 2, -1, 2}));
        EXPECT_EQ(before.lists, (std::vector<int>{4, 2}));

        ACT_SaveInitActions(kit);
        ACT_SaveInitActions(kit); // once only
        // A script copies action 3 into slots 0 and 2, as the copy native does.
        for (int slot : {0, 2})
        {
            // The free nulls this copy and not the slot. The slot gives up one use of its old
            // action, and action 3 gains one for each slot it enters.
            ACT_Action* old = kit->actions[slot];
            ACT_FreeAction(&old, 0);
            kit->actions[slot] = kit->actions[3];
            ACT_RetainAction(kit->actions[3]);
        }
        // Shows that the swap did change the counts; otherwise the comparison after the restore
        // would prove nothing.
        EXPECT_NE(CountsOf(kit, lists, map), before);
        ACT_ActionRestoreInit(kit, 0);
        EXPECT_EQ(kit->saved, nullptr);
        EXPECT_EQ(CountsOf(kit, lists, map), before);

        // Gives back one object's uses. The other object still holds the kit, so its counts can be
        // read until the second call frees it.
        FreeKit(kit);
        EXPECT_EQ(kit->useCount, 1);
        EXPECT_EQ(CountsOf(kit, lists, map).actions, (std::vector<int>{1, 1, -1, 1}));
        FreeKit(kit);
        EXPECT_TRUE(balance.AtStart());
    }
}

} // namespace action_test
