/*
 * Writes two small worlds into an archive, loads them through the engine's loader and checks the
 * resulting objects, links, networks, grids and ownership. Descriptions from MainScenario, varied
 * by a test, go through BuildArchive to Open, and ObjectOf then finds what a load produced through
 * the loader's address map. Direct and speed-mode loads read the same archive. The loader maps,
 * ENG_LoadedWorlds and the table of measured objects are global, so tests that load in rounds
 * reset what the next round would trip over.
 */
#include "engine/ai/aiinstance.h"
#include "engine/ai/airefpatch.h"
#include "engine/ai/airegistry.h"
#include "engine/collision/navtable.h"
#include "engine/display/partgenentries.h"
#include "engine/display/visual.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/bigread.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/sortedpairs.h"
#include "engine/loading/speedmode.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/objload.h"
#include "engine/world/objparts.h"
#include "engine/world/textblocks.h"
#include "engine/world/world.h"
#include "engine/world/worldload.h"
#include "engine/world/worldsetup.h"
#include "platform/addr32.h"
#include "tests/engine/world/load_fixture.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/support/alloc_balance.h"
#include "tools/collision/gridwriter.h"

#include <cmath>

using namespace tvm_tools;

namespace worldload_test
{
// Items refer to one another through these keys, so a key must stay unique across both worlds.
// Tests that add objects pick keys beside these, such as 0x0E00010A just after kLinkedC. The
// 0x0E0009xx values used further down are kept out of the archive, to serve as references that
// cannot be found.
constexpr std::uint32_t kWorld = 0x0E000001;
constexpr std::uint32_t kOtherWorld = 0x0E010002;
constexpr std::uint32_t kObjectList = 0x0E000010;
constexpr std::uint32_t kOtherObjectList = 0x0E010011;
constexpr std::uint32_t kKeyList = 0x0E000012;
constexpr std::uint32_t kNetworks = 0x0E000013;
constexpr std::uint32_t kNetworkPair = 0x0E000014;
constexpr std::uint32_t kLinks = 0x0E000015;
constexpr std::uint32_t kWaypoints = 0x0E000016;
constexpr std::uint32_t kGraphic = 0x0E000017;
constexpr std::uint32_t kMaterial = 0x0E000018;
constexpr std::uint32_t kRoot = 0x0E000101;
constexpr std::uint32_t kChild1 = 0x0E000102;
constexpr std::uint32_t kChild2 = 0x0E000103;
constexpr std::uint32_t kGrandchild = 0x0E000104;
constexpr std::uint32_t kDynamic = 0x0E000105;
constexpr std::uint32_t kHidden = 0x0E000106;
constexpr std::uint32_t kLinkedA = 0x0E000107;
constexpr std::uint32_t kLinkedB = 0x0E000108;
constexpr std::uint32_t kLinkedC = 0x0E000109;
constexpr std::uint32_t kOtherObject = 0x0E010101;
constexpr std::uint32_t kGridList = 0x0E010020;
constexpr std::uint32_t kGridA = 0x0E010021;
constexpr std::uint32_t kGridB = 0x0E010022;
// The key after this one, 0x0E010024, is taken as well: BuildArchive uses it for the second grid.
constexpr std::uint32_t kGridBlocks = 0x0E010023;

GaoDesc Prop(float x, float y, float z)
{
    GaoDesc d;
    d.identity = 0x1000 | 0x4000;
    d.matrix = Translation(x, y, z);
    return d;
}

// At x, y, z in the world, and at the local translation under its father.
GaoDesc Child(std::uint32_t father, const Vec3& at, const Vec3& local)
{
    // World and local positions are both written, so the caller has to keep them in agreement: the
    // grandchild at (2, 1, 0) under a father at (2, 0, 0) has the local offset (0, 1, 0).
    GaoDesc d = Prop(at.x, at.y, at.z);
    d.identity |= 0x400000;
    d.fatherKey = father;
    d.local = Translation(local.x, local.y, local.z);
    return d;
}

// Makes an object with custom data and, if links are given, a link table. Bit 0x40000 and the
// table key are set together, so an object without links names no table. Objects with links share
// the one key kLinks, which the ownership tests rely on.
GaoDesc Linked(float x, std::vector<LinkDesc> links = {})
{
    GaoDesc d = Prop(x, 0, 0);
    d.identity |= 0x2000 | 0x40 | (links.empty() ? 0 : 0x40000);
    // A merge into a target must bring the custom data flags back to this 5 after a test has
    // changed them.
    d.extended.custom.initialFlags = 5;
    // One reference that resolves to an object and one whose key the archive lacks, so both
    // outcomes of WOR_ResolveAfterLoad show in one record.
    d.extended.custom.objects = {kRoot, 0x0E0009FF};
    if (!links.empty())
    {
        d.extended.linkTableKey = kLinks;
    }
    return d;
}

// Direct and speed-mode loads read different encodings, so both are written from the same
// description and cannot drift apart.
void AddBoth(WorldArchive& archive, std::uint32_t key, const GaoDesc& d)
{
    archive.Add(key, WriteGao(d, Form::Direct), WriteGao(d, Form::Streamed));
}

// Input of BuildArchive. Tests alter the one from MainScenario before building, since the archive
// holds written bytes and later changes to the scenario do not reach it.
struct Scenario
{
    WowDesc world;
    // Order counts: it is also the order of the object key list, and tests reach kLinkedA as
    // objects[6].
    std::vector<std::pair<std::uint32_t, GaoDesc>> objects;
    // Written once under kLinks, however many objects name that key.
    std::vector<LinkDesc> links;
    std::vector<std::uint32_t> listedAgain; // keys the object key list names a second time
    std::vector<std::pair<std::uint32_t, GaoDesc>> otherObjects{{kOtherObject, Prop(3, 3, 3)}};
    // Added after the AddWorldBin call for kWorld and before the one for kOtherWorld.
    std::vector<std::pair<std::uint32_t, WrittenItem>> items; // further items by key
};

Scenario MainScenario()
{
    Scenario s;
    s.world.name = "100 main world";
    s.world.capacity = 32;
    s.world.keyListKey = kKeyList;
    s.world.placement = Translation(0, 0, 5);
    s.world.userValue = 77;
    // A load keeps 40 as it is, whereas the 300 used elsewhere comes out as 0.
    s.world.fadeThreshold = 40;
    // Used because networkKey is left unset here; a networkKey that is set takes precedence even
    // when nothing loads from it.
    s.world.oldNetworkKey = kWaypoints;
    s.world.objectListKey = kObjectList;
    s.world.objectNetworkKey = kNetworks;
    s.world.textListKey = 0x0E0009AA; // not in the archive
    GaoDesc root = Prop(0, 0, 0);
    root.visual.graphicKey = kGraphic;
    root.visual.materialKey = kMaterial;
    GaoDesc dynamic = Prop(0, 5, 0);
    dynamic.identity = 0x1000 | 0x4000 | 0x4 | 0x2000;
    dynamic.secondMask = 0x100000;
    GaoDesc hidden = Prop(0, 6, 0);
    // Expected to arrive as OBJ_SF_HIDDEN in the loaded object.
    hidden.secondMask = 0x20000000;
    // One entry on the network kNetworkPair with two links from kLinkedA at x = 10: to kLinkedB at
    // 13 and to kLinkedC at 14, hence the expected distances 3 and 4.
    s.links = {{kNetworkPair, {{1, kLinkedB, 2, 9}, {3, kLinkedC, 4, 10}}}};
    // Fathers stand before their children, and these nine entries give the slot count of 9 that
    // the tests expect.
    s.objects = {{kRoot, root},
                 {kChild1, Child(kRoot, {1, 0, 0}, {1, 0, 0})},
                 {kChild2, Child(kRoot, {2, 0, 0}, {2, 0, 0})},
                 {kGrandchild, Child(kChild2, {2, 1, 0}, {0, 1, 0})},
                 {kDynamic, dynamic},
                 {kHidden, hidden},
                 {kLinkedA, Linked(10, s.links)},
                 {kLinkedB, Linked(13)},
                 {kLinkedC, Linked(14)}};
    return s;
}

// Writes both worlds into one archive. The overrides reach just the main world's own record, so a
// test can spoil its magic or version while the other items stay unchanged.
WorldArchive BuildArchive(const Scenario& s, const Overrides& worldOverrides = {})
{
    WorldArchive archive;
    archive.Add(kWorld, WriteWow(s.world, Form::Direct, worldOverrides),
                WriteWow(s.world, Form::Streamed, worldOverrides));
    std::vector<std::uint32_t> keys;
    for (const auto& [key, d] : s.objects)
    {
        AddBoth(archive, key, d);
        keys.push_back(key);
    }
    // Repeated keys join the list but add no item to the archive, so the list can be longer than
    // the set of objects.
    keys.insert(keys.end(), s.listedAgain.begin(), s.listedAgain.end());
    archive.Add(kObjectList, WriteKeyList(keys, Form::Direct), WriteKeyList(keys, Form::Streamed));
    archive.Add(kKeyList, WriteKeyList({7, 8, 9}, Form::Direct, false), WriteKeyList({7, 8, 9}, Form::Streamed, false));
    archive.Add(kNetworks, WriteKeyList({kNetworkPair}, Form::Direct), WriteKeyList({kNetworkPair}, Form::Streamed));
    archive.Add(kNetworkPair, WritePair(kLinkedA, 1));
    archive.Add(kLinks, WriteLinkTable(s.links));
    archive.Add(kGraphic, WriteDisplayType(1));
    archive.Add(kMaterial, WriteDisplayType(4));
    archive.Add(kWaypoints, WriteDisplayType(0));
    archive.AddWorldBin(kWorld);

    WowDesc other;
    other.name = "other world";
    other.userValue = 5;
    other.fadeThreshold = 300;
    other.placement = Translation(1, 1, 1);
    other.objectListKey = kOtherObjectList;
    other.networkKey = kGridList;
    // The '#' that ends the last row is the cell a test later reads back at (2, 2).
    GridDesc grid = GridFromPicture({"#..", "...", "..#"}, 3);
    grid.blockDataKey = kGridBlocks;
    // Same cells as the first grid, but with blocks under a key of its own, so the two grids do
    // not name one block item between them.
    GridDesc second = grid;
    second.blockDataKey = kGridBlocks + 1;
    AddGrids(archive, kGridList, {kGridA, kGridB}, {grid, second});
    archive.Add(kOtherWorld, WriteWow(other, Form::Direct), WriteWow(other, Form::Streamed));
    std::vector<std::uint32_t> otherKeys;
    for (const auto& [key, d] : s.otherObjects)
    {
        AddBoth(archive, key, d);
        otherKeys.push_back(key);
    }
    archive.Add(kOtherObjectList, WriteKeyList(otherKeys, Form::Direct), WriteKeyList(otherKeys, Form::Streamed));
    for (const auto& [key, item] : s.items)
    {
        archive.Add(key, item);
    }
    archive.AddWorldBin(kOtherWorld);
    return archive;
}

// Adds the engine's loaded-worlds array and a list of worlds to destroy. A world that a test
// destroys itself must leave m_worlds, or TearDown would destroy it a second time.
class WorldLoadTest : public LoadTest
{
protected:
    void SetUp() override
    {
        LoadTest::SetUp();
        MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
    }
    void TearDown() override
    {
        // Destroying a world also takes it out of ENG_LoadedWorlds, so the worlds go before the
        // array is freed, and both go before the base fixture's own teardown.
        for (WOR_World* world : m_worlds)
        {
            WOR_World_Destroy(world);
        }
        MEM_PairArray_Free(&ENG_LoadedWorlds);
        WOR_CurrentWorld = nullptr;
        LoadTest::TearDown();
    }
    // Loads directly or, with speed set, inside speed mode. A newly created world is prepared and
    // noted for TearDown; a merge returns the target, which is noted already. Asking again for a
    // loaded world with a null target would note it twice, so tests of that case call
    // WOR_LoadWorld themselves.
    WOR_World* LoadWorld(WOR_World* target, std::uint32_t key, bool speed)
    {
        if (speed)
        {
            LOA_BeginSpeedMode(key);
            EXPECT_TRUE(LOA_IsSpeedMode());
        }
        WOR_World* world = WOR_LoadWorld(target, key, 1);
        if (speed)
        {
            // Runs even when the load gave no world, so a failed load does not leave the mode on
            // for the next one.
            LOA_EndSpeedMode();
        }
        if (world && world != target)
        {
            WOR_PrepareAfterLoad(world);
            m_worlds.push_back(world);
        }
        return world;
    }
    // Goes from key to file position to the address the loader registered there, and gives null if
    // there is none. The cast relies on the key naming an object, not a world or a list.
    OBJ_GameObject* ObjectOf(std::uint32_t key)
    {
        const std::uint32_t address = LOA_GetLoadedAddress(BIG_GetFilePos(key));
        return address == LOA_kNone ? nullptr : ADDR32_ToPtrAs<OBJ_GameObject>(address);
    }
    std::vector<WOR_World*> m_worlds;
};

float Distance(float a, float b)
{
    return std::fabs(a - b);
}

TEST_F(WorldLoadTest, BothFormsGiveEqualWorlds)
{
    const WrittenItem direct = WriteWow(MainScenario().world, Form::Direct);
    const WrittenItem streamed = WriteWow(MainScenario().world, Form::Streamed);
    // The streamed record is shorter by 3 * 4 + 40 = 52 bytes.
    EXPECT_EQ(direct.bytes.size() - streamed.bytes.size(), 3 * 4 + 40u);
    // Two keys of four bytes each: the streamed list carries nothing beside them.
    EXPECT_EQ(WriteKeyList({1, 2}, Form::Streamed).bytes.size(), 8u);

    ASSERT_TRUE(Open(BuildArchive(MainScenario())));
    std::string forms[2];
    // The flag is also the index, so the direct text lands in forms[0] and the speed-mode text in
    // forms[1]. The comparison after the loop covers whatever DescribeWorld writes beyond the
    // single checks.
    for (bool speed : {true, false})
    {
        WOR_World* world = LoadWorld(nullptr, kWorld, speed);
        ASSERT_NE(world, nullptr);
        EXPECT_STREQ(world->name, "100 main world");
        EXPECT_EQ(world->capacity, 32u);
        EXPECT_EQ(TableSlotCount(world), 9u);
        EXPECT_EQ(world->userValue, 77u);
        EXPECT_EQ(world->fadeThreshold, 40u);
        // A text list key the archive does not hold is replaced by 0xFFFFFFFF rather than kept.
        EXPECT_EQ(world->textListKey, 0xFFFFFFFFu);
        ASSERT_NE(world->keyList, nullptr);
        EXPECT_EQ(world->keyList->count, 3u);
        EXPECT_EQ(world->keyList->keys[2], 9u);
        EXPECT_NE(world->waypointNetworks, nullptr); // network key 0: the old key
        ASSERT_NE(world->networks, nullptr);
        EXPECT_EQ(world->networks->count, 1u);
        EXPECT_EQ(world->placement.m[3][2], 5.0f);

        OBJ_GameObject* root = ObjectOf(kRoot);
        OBJ_GameObject* child2 = ObjectOf(kChild2);
        OBJ_GameObject* grandchild = ObjectOf(kGrandchild);
        ASSERT_TRUE(root && child2 && grandchild);
        EXPECT_EQ(child2->base->hierarchy->father, root);
        EXPECT_EQ(grandchild->base->hierarchy->father, child2);
        EXPECT_EQ(grandchild->matrices[0].m[3][1], 1.0f);
        EXPECT_TRUE(root->secondFlags & OBJ_SF_HAS_CHILDREN);
        EXPECT_TRUE(ObjectOf(kHidden)->secondFlags & OBJ_SF_HIDDEN);
        EXPECT_TRUE(ObjectOf(kDynamic)->extended->collision->pairs);
        EXPECT_EQ(root->base->visual->graphicObject->referenceCount, 1);

        const LST_LinkTable* links = ObjectOf(kLinkedA)->extended->linkTable;
        ASSERT_EQ(links->count, 1u);
        EXPECT_EQ(links->entries[0].network, world->networks->pairs[0]);
        ASSERT_EQ(links->entries[0].subEntryCount, 2u);
        // The keys of the link table have become object pointers, although kLinkedB and kLinkedC
        // come after kLinkedA in the key list.
        EXPECT_EQ(links->entries[0].subEntries[0].target, ObjectOf(kLinkedB));
        EXPECT_FLOAT_EQ(links->entries[0].subEntries[0].distance, Distance(13, 10));
        EXPECT_FLOAT_EQ(links->entries[0].subEntries[1].distance, Distance(14, 10));
        EXPECT_TRUE(WOR_WasVisited(ObjectOf(kLinkedC)));

        forms[speed] = DescribeWorld(world);
        // The next round loads the same key, and a load of a world that still exists would just
        // return it, so this one has to go first. The visited table is rebuilt too, to let the new
        // objects be measured.
        WOR_World_Destroy(world);
        m_worlds.clear();
        WOR_FreeVisitedTable();
        WOR_InitVisitedTable();
    }
    EXPECT_EQ(forms[0], forms[1]);
}

TEST_F(WorldLoadTest, BadMagicOrVersionGivesNoWorld)
{
    for (const Overrides& bad : {Overrides{{"magic", 0x776F772F}}, Overrides{{"version", 4}}})
    {
        // The loader keeps addresses by file position, so the previous round's maps and archive
        // must go before another archive is opened.
        LOA_FreeMaps();
        BIG_Close();
        LOA_ResetMaps();
        ASSERT_TRUE(Open(BuildArchive(MainScenario(), bad)));
        // The read buffer and the stream's windows stay.
        EXPECT_EQ(LoadWorld(nullptr, kWorld, false), nullptr);
        EXPECT_EQ(LoadWorld(nullptr, kWorld, true), nullptr);
        // Counting starts after one failed load in each form, so buffers kept for reuse do not
        // disturb it. The second pair of failures must then give back whatever it allocated.
        AllocBalance balance;
        EXPECT_EQ(LoadWorld(nullptr, kWorld, false), nullptr);
        EXPECT_EQ(LoadWorld(nullptr, kWorld, true), nullptr);
        EXPECT_TRUE(balance.AtStart());
    }
}

TEST_F(WorldLoadTest, FileRulesForKeysAndFade)
{
    Scenario s = MainScenario();
    s.world.networkKey = 0x0E0009BB; // not in the archive: requested as it is, nothing loads
    s.world.fadeThreshold = 300;
    s.world.textListKey = kKeyList; // an item of the archive
    ASSERT_TRUE(Open(BuildArchive(s)));
    WOR_World* world = LoadWorld(nullptr, kWorld, false);
    ASSERT_NE(world, nullptr);
    // The file's 300 is dropped to 0, not clamped to an upper limit.
    EXPECT_EQ(world->fadeThreshold, 0u);
    EXPECT_EQ(world->textListKey, kKeyList);
    // Besides the field in the world, the load sets the global current key.
    EXPECT_EQ(TXT_CurrentWorldListKey, kKeyList);
    // oldNetworkKey still names kWaypoints here, but it stands in for a zero networkKey, not for
    // one that fails to load.
    EXPECT_EQ(world->waypointNetworks, nullptr);
}

TEST_F(WorldLoadTest, SecondLoadReturnsTheLoadedWorld)
{
    ASSERT_TRUE(Open(BuildArchive(MainScenario())));
    WOR_World* world = LoadWorld(nullptr, kWorld, false);
    ASSERT_NE(world, nullptr);
    // The first load has made its allocations by now. Loading again must find the world by its key
    // and leave both the balance and the nine slots as they were.
    AllocBalance balance;
    EXPECT_EQ(WOR_LoadWorld(nullptr, kWorld, 1), world);
    EXPECT_EQ(TableSlotCount(world), 9u);
    EXPECT_TRUE(balance.AtStart());
    // The same value the loader stores for a missing text list; as a world key it gives no world.
    EXPECT_EQ(WOR_LoadWorld(nullptr, 0xFFFFFFFF, 1), nullptr);
}

TEST_F(WorldLoadTest, LoadingIntoATargetMergesAndResetsItsObjects)
{
    ASSERT_TRUE(Open(BuildArchive(MainScenario())));
    WOR_World* target = LoadWorld(nullptr, kWorld, false);
    ASSERT_NE(target, nullptr);
    OBJ_GameObject* linked = ObjectOf(kLinkedA);
    // Values that differ from the file's, so the reset done by the merge becomes visible: the
    // flags return to 5 and current returns to 1.
    linked->extended->customData->flags = 99;
    linked->extended->linkTable->entries[0].subEntries[0].current = 50;

    EXPECT_EQ(LoadWorld(target, kOtherWorld, false), target);
    // Nine objects of the target plus the one of the merged world.
    EXPECT_EQ(TableSlotCount(target), 10u);
    EXPECT_EQ(linked->extended->customData->flags, 5u); // reset with reason 14
    EXPECT_EQ(linked->extended->linkTable->entries[0].subEntries[0].current, 1);
    // The world's own fields now come from the merged record, while the objects the target had
    // before stay in it.
    EXPECT_EQ(target->userValue, 5u);
    EXPECT_EQ(target->fadeThreshold, 0u);
    EXPECT_STREQ(target->name, "other world");
    EXPECT_EQ(target->placement.m[3][0], 1.0f);
    EXPECT_EQ(ObjectOf(kOtherObject)->world, target);
    // The merged key is registered with the target's address, so a later load of that key finds
    // the target instead of building a second world.
    EXPECT_EQ(LOA_GetLoadedAddress(BIG_GetFilePos(kOtherWorld)), ADDR32_FromPtr(target));
    EXPECT_EQ(WOR_LoadWorld(nullptr, kOtherWorld, 1), target);
}

// In interpreted mode a reference constant naming an object of a merged world takes that object's address,
// though the table whose entries the loader filled is freed by the merge (its out-pointers are read
// before, never after).
TEST_F(WorldLoadTest, AReferenceToAMergedObjectTakesItsAddressBeforeTheMergedTableGoes)
{
    ASSERT_TRUE(Open(BuildArchive(MainScenario())));
    WOR_World* target = LoadWorld(nullptr, kWorld, false);
    ASSERT_NE(target, nullptr);
    // A global switch that the last line sets back to 1. No fatal assertion stands between the
    // two, so a failed check cannot leave interpreted mode on for later tests.
    AI_CompiledMode = 0;
    // The node is patched in place through its address, so it must outlive AI_RefPatch_Apply, and
    // the list is cleared before this local goes out of scope.
    AI_Node node{kOtherObject, 0, 0, 0};
    AI_RefPatch_AddNode(kOtherObject, &node);
    EXPECT_EQ(LoadWorld(target, kOtherWorld, false), target);
    AI_RefPatch_Apply(); // what the end of a load does: nothing left to read in the freed table
    EXPECT_EQ(node.operand, ADDR32_FromPtr(ObjectOf(kOtherObject)));
    AI_RefPatch_Clear();
    AI_CompiledMode = 1;
}

// The merged world's grids become active and belong to the target from then on: destroying the target
// deactivates and frees them, so the table comes back to its start every time.
TEST_F(WorldLoadTest, MergedGridsLiveAndDieWithTheTarget)
{
    const WorldArchive archive = BuildArchive(MainScenario());
    // Many rounds, since slots left taken in the table of active grids would add up. Each round
    // must go from two active grids back to none.
    for (int i = 0; i < 200; ++i)
    {
        // The merged key's address stays registered after the target goes: a fresh loader each time.
        LOA_FreeMaps();
        BIG_Close();
        LOA_ResetMaps();
        ASSERT_TRUE(Open(archive));
        WOR_World* target = LoadWorld(nullptr, kWorld, false);
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(LoadWorld(target, kOtherWorld, false), target);
        ASSERT_EQ(NAV_Active.count, 2);
        ASSERT_NE(target->waypointNetworks, nullptr);
        // kGridList names kGridA and kGridB, and the target takes over both.
        ASSERT_EQ(target->waypointNetworks->count, 2u);
        // The picture's last '#', in the third row and third column.
        EXPECT_EQ(NAV_GetCell(NAV_Active.slots[0], 2, 2), 0xa0);
        WOR_World_Destroy(target);
        m_worlds.clear();
        ASSERT_EQ(NAV_Active.count, 0);
        ASSERT_EQ(NAV_Active.slots[0], nullptr);
        WOR_FreeVisitedTable();
        WOR_InitVisitedTable();
    }
}

TEST_F(WorldLoadTest, ResolveAfterLoadReplacesKeysThatAreInTheArchive)
{
    ASSERT_TRUE(Open(BuildArchive(MainScenario())));
    WOR_World* world = LoadWorld(nullptr, kWorld, false);
    ASSERT_NE(world, nullptr);
    OBJ_GameObject* a = ObjectOf(kLinkedA);
    // A copy marked as generated must keep its keys. Its 0x2 bit is cleared below so that an
    // earlier resolve cannot be the reason it is passed over.
    OBJ_GameObject* spawned = OBJ_GameObject_Duplicate(world, ObjectOf(kLinkedB), 1, 0, nullptr);
    ASSERT_NE(spawned, nullptr);
    spawned->identityFlags |= OBJ_ID_GENERATED;
    spawned->thirdFlags &= ~0x2;
    spawned->extended->customData->objects[0] = kRoot;
    a->extended->customData->items[0] = 0;

    // Turns the keys in custom data into addresses in place, so the same field can hold a key
    // before this call and an address after it.
    WOR_ResolveAfterLoad(world);
    EXPECT_EQ(a->extended->customData->objects[0], ADDR32_FromPtr(ObjectOf(kRoot)));
    EXPECT_EQ(a->extended->customData->objects[1], 0x0E0009FFu); // not in the archive
    EXPECT_EQ(a->extended->customData->items[0], 0u);
    EXPECT_EQ(spawned->extended->customData->objects[0], kRoot);
    // The bit marks the object as done, which is why a key put back below stays a key at the
    // second call.
    EXPECT_TRUE(a->thirdFlags & 0x2);
    // Once per object.
    a->extended->customData->objects[1] = kRoot;
    WOR_ResolveAfterLoad(world);
    EXPECT_EQ(a->extended->customData->objects[1], kRoot);
}

TEST_F(WorldLoadTest, ObjectsAreMeasuredOnceUntilRemoved)
{
    ASSERT_TRUE(Open(BuildArchive(MainScenario())));
    WOR_World* world = LoadWorld(nullptr, kWorld, false);
    ASSERT_NE(world, nullptr);
    OBJ_GameObject* a = ObjectOf(kLinkedA);
    EXPECT_TRUE(WOR_WasVisited(a));
    EXPECT_TRUE(WOR_WasVisited(ObjectOf(kLinkedB)));
    // kRoot takes no part in the links and is not entered in the table.
    EXPECT_FALSE(WOR_WasVisited(ObjectOf(kRoot)));
    LST_LinkSubEntry& link = a->extended->linkTable->entries[0].subEntries[0];
    // A wrong value on purpose: measuring again would bring back 13 - 10 = 3.
    link.distance = 0;
    WOR_MeasureLinks(world);
    EXPECT_EQ(link.distance, 0.0f); // already measured

    // A removed world's objects leave the table, so a reloaded one is measured again.
    WOR_World_Destroy(world);
    m_worlds.clear();
    // The old objects and the link reference died with the first world, so the check below looks
    // the object up again by its key.
    world = LoadWorld(nullptr, kWorld, false);
    ASSERT_NE(world, nullptr);
    EXPECT_FLOAT_EQ(ObjectOf(kLinkedA)->extended->linkTable->entries[0].subEntries[0].distance, 3.0f);
}

TEST_F(WorldLoadTest, ItemsNamedTwiceAreOwnedOnce)
{
    Scenario s = MainScenario();
    // With one more object and kLinkedA listed twice, the key list has eleven entries for ten
    // objects.
    s.listedAgain = {kLinkedA};
    s.objects.push_back({0x0E00010A, Linked(20, s.links)}); // a second owner of the link table
    WorldArchive archive = BuildArchive(s);
    ASSERT_TRUE(Open(archive));
    WOR_World* world = LoadWorld(nullptr, kWorld, false);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(TableSlotCount(world) - 1, 10u); // the second entry of A is left empty
    // kLinkedA comes first in the list and keeps the table. The later object naming the same key
    // gets null, so there is one owner to free it.
    EXPECT_NE(ObjectOf(kLinkedA)->extended->linkTable, nullptr);
    EXPECT_EQ(ObjectOf(0x0E00010A)->extended->linkTable, nullptr);
}

// Two objects naming one AI instance, in one world or in two loaded worlds, and an object of a second world
// naming a link table of the first: the first owner keeps each record, so that removing either world frees
// it once and leaves nothing freed under the other.
TEST_F(WorldLoadTest, RecordsNamedAgainInThisOrAnotherLoadedWorldAreOwnedOnce)
{
    constexpr std::uint32_t kInstance = 0x0E00001A;
    constexpr std::uint32_t kSecondActor = 0x0E00010D;
    constexpr std::uint32_t kOtherActor = 0x0E010102;
    Scenario s = MainScenario();
    // Each actor made here names the same AI instance and the same link table; they differ in
    // position alone.
    auto actor = [&](float x)
    {
        GaoDesc d = Linked(x, s.links);
        d.identity |= OBJ_ID_AI;
        d.extended.aiKey = kInstance;
        return d;
    };
    // Position 6 is kLinkedA, which stands ahead of the second actor in the list and so becomes
    // the owner.
    s.objects[6].second = actor(10);
    s.objects.push_back({kSecondActor, actor(11)});
    s.otherObjects.push_back({kOtherActor, actor(12)});
    // An instance of a model the archive lacks: nothing to run, only a record to own.
    WrittenItem instance;
    instance.bytes = {0xFE, 0x09, 0x00, 0x0E, 0, 0, 0, 0};
    s.items.push_back({kInstance, instance});
    ASSERT_TRUE(Open(BuildArchive(s)));
    // The engine's own entry also puts the world in ENG_LoadedWorlds. This test destroys the first
    // world itself, so that one is not added to m_worlds.
    WOR_World* first = ENG_LoadWorldByKey(kWorld, 0, 1);
    ASSERT_NE(first, nullptr);
    const OBJ_ExtendedData* owner = ObjectOf(kLinkedA)->extended;
    ASSERT_NE(owner->ai, nullptr);
    ASSERT_NE(owner->linkTable, nullptr);
    EXPECT_EQ(ObjectOf(kSecondActor)->extended->ai, nullptr);
    WOR_World* second = ENG_LoadWorldByKey(kOtherWorld, 0, 1);
    ASSERT_NE(second, nullptr);
    m_worlds.push_back(second);
    OBJ_GameObject* other = ObjectOf(kOtherActor);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->extended->ai, nullptr);
    EXPECT_EQ(other->extended->linkTable, nullptr);
    // The owning world goes while the other still exists, the order in which a shared record would
    // leave a dangling pointer behind. TearDown then destroys the second world.
    MEM_PairArray_RemovePtr(&ENG_LoadedWorlds, first);
    WOR_World_Destroy(first);
    EXPECT_EQ(other->extended->ai, nullptr);
}

TEST_F(WorldLoadTest, KeysNamingOtherItemsGiveNoObject)
{
    // Fathers and a custom-data object reference that name the world and its key list, both loaded before
    // the objects: neither item is handed out as an object.
    Scenario s = MainScenario();
    constexpr std::uint32_t kUnderWorld = 0x0E00010B;
    constexpr std::uint32_t kUnderList = 0x0E00010C;
    s.objects.push_back({kUnderWorld, Child(kWorld, {4, 0, 0}, {4, 0, 0})});
    s.objects.push_back({kUnderList, Child(kKeyList, {5, 0, 0}, {5, 0, 0})});
    s.objects[6].second.extended.custom.objects = {kKeyList, kRoot};
    ASSERT_TRUE(Open(BuildArchive(s)));
    for (bool speed : {false, true})
    {
        SCOPED_TRACE(speed ? "speed mode" : "direct");
        WOR_World* world = LoadWorld(nullptr, kWorld, speed);
        ASSERT_NE(world, nullptr);
        for (std::uint32_t key : {kUnderWorld, kUnderList})
        {
            const OBJ_GameObject* object = ObjectOf(key);
            ASSERT_NE(object, nullptr);
            // The object itself loads; just its father is left null, in the current and the
            // initial field alike.
            EXPECT_EQ(object->base->hierarchy->father, nullptr);
            EXPECT_EQ(object->base->hierarchy->initialFather, nullptr);
        }
        WOR_ResolveAfterLoad(world);
        const OBJ_CustomData* data = ObjectOf(kLinkedA)->extended->customData;
        // A key of an item that is not an object becomes 0, unlike a key absent from the archive,
        // which stays as it is.
        EXPECT_EQ(data->objects[0], 0u);
        EXPECT_EQ(data->objects[1], ADDR32_FromPtr(ObjectOf(kRoot)));
        WOR_World_Destroy(world);
        m_worlds.clear();
        WOR_FreeVisitedTable();
        WOR_InitVisitedTable();
    }
}

TEST_F(WorldLoadTest, EngineLoadAppendsTheWorldOnce)
{
    ASSERT_TRUE(Open(BuildArchive(MainScenario())));
    WOR_World* world = ENG_LoadWorldByKey(kWorld, 0, 1);
    ASSERT_NE(world, nullptr);
    m_worlds.push_back(world);
    // Returns the world already loaded without appending it again, so the array keeps one entry,
    // at index 0.
    EXPECT_EQ(ENG_LoadWorldByKey(kWorld, 0, 1), world);
    EXPECT_EQ(ENG_LoadedWorlds.usedCount, 1u);
    EXPECT_EQ(MEM_PairArray_FindIndex(&ENG_LoadedWorlds, world), 0);
}

TEST_F(WorldLoadTest, SetUpObjectBlendingFlags)
{
    struct Case
    {
        int graphicType;
        std::uint32_t materialFlags;
        std::uint32_t visualFlags;
        bool typeSixModifier;
        std::uint32_t want; // bits 0x10000 and 0x80000000 of the visual flags
    };
    // Types 1 and 8 take 0x10000 from material bit 0x80, while type 2 does not. Bit 0x40 has no
    // such effect, and visual flag 0x400 cancels that of 0x200. A modifier of type 6 sets
    // 0x80000000 for graphic type 1 but not for type 2.
    const Case cases[] = {
        {1, 0x80, 0, false, 0x10000}, {1, 0x200, 0, false, 0x10000},
        {8, 0x80, 0, false, 0x10000}, {2, 0x80, 0, false, 0},
        {1, 0x40, 0, false, 0},       {1, 0x200, 0x400, false, 0},
        {1, 0, 0, true, 0x80000000},  {2, 0, 0, true, 0},
    };
    WOR_World* world = WOR_World_New();
    WOR_World_Init(world, 16, true);
    m_worlds.push_back(world);
    // Set by hand because no load has run here; TearDown clears it.
    WOR_CurrentWorld = world;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.graphicType);
        OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL | OBJ_ID_EXTENDED_DATA);
        OBJ_Visual* visual = object->base->visual;
        visual->graphicObject = NewHeldGraphicObject(c.graphicType);
        visual->material = &NewHeldMaterial()->header;
        MAT_AsMaterial(visual->material)->elementFlags = c.materialFlags;
        visual->flags = c.visualFlags;
        if (c.typeSixModifier)
        {
            AddModifier(object, 6, 0);
        }
        WOR_SetUpObject(world, object, 1);
        // The mask is 0x80000000 | 0x10000, so other flags the set-up may change do not matter.
        EXPECT_EQ(visual->flags & 0x80010000, c.want);
        // One reference is the test's own, from NewHeldGraphicObject, and one was taken by
        // WOR_SetUpObject. The test gives back its own below.
        EXPECT_EQ(visual->graphicObject->referenceCount, 2);
        EXPECT_TRUE(object->thirdFlags & 0x4);
        EXPECT_EQ(world->broadPhaseRebuild, 1);
        DISP_ReleaseGraphicObject(visual->graphicObject);
        DISP_ReleaseGraphicObject(visual->material);
    }
}

TEST_F(WorldLoadTest, ParticleCachesStartAgainEmpty)
{
    WOR_World* world = WOR_World_New();
    WOR_World_Init(world, 16, true);
    m_worlds.push_back(world);
    WOR_CurrentWorld = world;
    OBJ_Visual* visuals[2];
    // One visual that needs a particle entry list and one that must not get any.
    const int types[2] = {DISP_TYPE_PARTICLE_GENERATOR, DISP_TYPE_GEOMETRY};
    for (int i = 0; i < 2; ++i)
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL | OBJ_ID_EXTENDED_DATA);
        visuals[i] = object->base->visual;
        visuals[i]->graphicObject = NewHeldGraphicObject(types[i]);
        WOR_SetUpObject(world, object, 1);
    }
    // The set-up gave the generator an empty entry list, and nothing to the other visual.
    ASSERT_NE(visuals[0]->particleEntries, nullptr);
    EXPECT_EQ(visuals[1]->particleEntries, nullptr);
    // Marks the present list: a reset that starts it afresh brings back 0, while one that left it
    // alone would keep 0x5A.
    static_cast<DISP_PartGenInstance*>(visuals[0]->particleEntries)->frameStamp = 0x5A;
    WOR_ResetVisualCaches(world);
    ASSERT_NE(visuals[0]->particleEntries, nullptr);
    EXPECT_EQ(static_cast<DISP_PartGenInstance*>(visuals[0]->particleEntries)->frameStamp, 0);
    EXPECT_EQ(visuals[1]->particleEntries, nullptr);
    // A null world must be tolerated.
    WOR_ResetVisualCaches(nullptr);
    for (OBJ_Visual* visual : visuals)
    {
        // Gives back the test's own references; the worlds are destroyed later, in TearDown.
        DISP_ReleaseGraphicObject(visual->graphicObject);
    }
}

} // namespace worldload_test
