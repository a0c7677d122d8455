#include "engine/display/display.h"
#include "engine/display/sort.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/speedmode.h"
#include "engine/world/broadphase.h"
#include "engine/world/dynamicloading.h"
#include "engine/world/engglobals.h"
#include "engine/world/engine.h"
#include "engine/world/gameobject.h"
#include "engine/world/liveobjects.h"
#include "engine/world/objflags.h"
#include "engine/world/textblocks.h"
#include "engine/world/world.h"
#include "engine/world/worlddrop.h"
#include "engine/world/worldlist.h"
#include "engine/world/worldtables.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/engine/world/worldlist_fixture.h"
#include "tests/support/alloc_balance.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace wlfix;

namespace worldlist_test
{
using Keys = std::vector<std::uint32_t>;

Keys Sorted(Keys keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}

Keys ListKeys(std::uint32_t list, std::uint32_t* main)
{
    DYN_KeySet set;
    *main = WOR_ReadWorldList(list, &set, 1);
    return Keys(set.begin(), set.end());
}

TEST(PlanList, WalksTheNewKeysAgainstTheLoadedWorlds)
{
    struct Case
    {
        const char* name;
        DYN_KeySet newKeys;
        DYN_StateMap states;
        DYN_KeySet current;
        bool streaming;
        DYN_StateMap statesAfter;
        Keys toLoad, deactivate, destroy;
    };
    const Case cases[] = {
        {"a key named again goes back from 3 to 1", {1}, {{1, 3}}, {}, true, {{1, 1}}, {}, {}, {}},
        {"a merged key no longer named is deactivated and marked", {2}, {{1, 1}}, {}, true, {{1, 3}}, {2}, {1}, {}},
        {"a key already marked and no longer named is destroyed", {}, {{1, 3}}, {}, true, {}, {}, {}, {1}},
        {"a loaded key that is not merged stays", {}, {{1, 0}}, {}, true, {{1, 0}}, {}, {}, {}},
        {"a key that the current list names stays merged while streaming",
         {},
         {{1, 1}},
         {1},
         true,
         {{1, 1}},
         {},
         {},
         {}},
        {"outside streaming the current list keeps nothing", {}, {{1, 1}}, {1}, false, {{1, 3}}, {}, {1}, {}},
        {"new keys go to the to-load set, in key order", {5, 3, 1}, {{3, 1}}, {}, true, {{3, 1}}, {1, 5}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DYN_StateMap states = c.states;
        const DYN_ListPlan plan = DYN_PlanList(c.newKeys, states, c.current, c.streaming);
        EXPECT_EQ(states, c.statesAfter);
        EXPECT_EQ(plan.toLoad, c.toLoad);
        EXPECT_EQ(plan.deactivate, c.deactivate);
        EXPECT_EQ(plan.destroy, c.destroy);
    }
}

TEST(MergedWorlds, ObjectsThatNoOtherWorldListsStopBeingPresentWhenTheirWorldIsRemoved)
{
    AllocBalance balance;
    WOR_World* super = WOR_World_New();
    WOR_World_Init(super, 8, true);
    g_SuperWorld = super;
    WOR_World* worlds[2];
    for (WOR_World*& world : worlds)
    {
        world = WOR_World_New();
        WOR_World_Init(world, 4, false);
    }
    OBJ_GameObject* shared = OBJ_GameObject_Create(0);
    OBJ_GameObject* own = OBJ_GameObject_Create(0);
    WOR_Table_Push(&worlds[0]->allObjects, shared);
    WOR_Table_Push(&worlds[0]->allObjects, own);
    WOR_Table_Push(&worlds[1]->allObjects, shared);
    MergeWorld(super, worlds[0]);
    MergeWorld(super, worlds[1]);
    EXPECT_EQ(shared->worldCount, 2);
    EXPECT_TRUE(own->secondFlags & OBJ_SF_PRESENT);

    WOR_RemoveWorld(super, worlds[0]);
    EXPECT_FALSE(own->secondFlags & OBJ_SF_PRESENT);
    EXPECT_TRUE(shared->secondFlags & OBJ_SF_PRESENT);
    WOR_RemoveWorld(super, worlds[1]);
    EXPECT_FALSE(shared->secondFlags & OBJ_SF_PRESENT);

    for (WOR_World* world : {worlds[0], worlds[1], super})
    {
        WOR_World_Destroy(world);
    }
    g_SuperWorld = nullptr;
    EXPECT_TRUE(balance.AtStart());
}

TEST_F(WorldListTest, ListFilesNameWorldsAndNestedListsOnce)
{
    struct Case
    {
        std::uint32_t list;
        Keys keys;
        std::uint32_t main;
    };
    const Case cases[] = {
        {kListA, {kW1, kW2}, kW2},
        // The nested list comes after the list; the cycle back to B ends there.
        {kListB, {kW2, kW3, kVariantA, kVariantB}, kVariantB},
        {kListC, {kW2, kW3, kVariantA, kVariantB}, kW3},
        {kListSelf, {kW1}, kW1},
        {kListShort, {}, 0xFFFFFFFFu},
        {kListCut, {kW2}, kW2},
        {0x0F0000EE, {}, 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.list);
        std::uint32_t main = 0;
        EXPECT_EQ(ListKeys(c.list, &main), Sorted(c.keys));
        EXPECT_EQ(main, c.main);
    }
}

// A list load purges the objects made at run time from the super world, its tables and its broad phase. While
// a script's drop is held (its list change), the worlds it drops are kept until no script runs, and so are
// those objects: the kept worlds' objects may still name them (a manager its probes, destroyed again by its
// removal event), and a new world's objects loaded meanwhile must not take their addresses. Without a hold they
// go at once. (The list that follows A loads no world, so that no new object can take a freed one's address.)
TEST_F(WorldListTest, ObjectsMadeAtRunTimeThatAListLoadPurgesGoWithTheWorldsItsScriptDropped)
{
    StartSuperWorld(true);
    WOR_LoadWorldList(nullptr, kListA, 0);
    for (const bool held : {false, true})
    {
        SCOPED_TRACE(held ? "held" : "not held");
        WOR_RequestWorldList(kListA);
        OBJ_GameObject* made = PlaceSphere({0.0f, 0.0f, 0.0f}, 1.0f, OBJ_ID_GENERATED);
        made->world = g_SuperWorld;
        made->secondFlags |= OBJ_SF_COLLISION_MAP;
        WOR_AddObject(g_SuperWorld, made, made->identityFlags);
        WOR_BroadPhase_Insert(made, g_SuperWorld->broadPhase);
        const WOR_BroadPhase* broadPhase = g_SuperWorld->broadPhase;
        const auto inBroadPhase = [&] {
            return std::find(std::begin(broadPhase->slots), std::end(broadPhase->slots), made) !=
                   std::end(broadPhase->slots);
        };
        ASSERT_TRUE(inBroadPhase());
        if (held)
        {
            WOR_BeginDropHold();
        }
        WOR_RequestWorldList(kListCut);
        if (held)
        {
            WOR_EndDropHold();
        }
        ASSERT_EQ(LoadedWorldKeys(), (Keys{kW2}));
        EXPECT_FALSE(WOR_Table_Contains(&g_SuperWorld->allObjects, made));
        EXPECT_FALSE(inBroadPhase());
        EXPECT_EQ(OBJ_IsLive(made), held);
        WOR_FreeDroppedWorlds();
        EXPECT_FALSE(OBJ_IsLive(made));
    }
}

class SynchronousListTest : public WorldListTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(SynchronousListTest, TheFirstLoadMergesEveryWorldOfTheList)
{
    StartSuperWorld(GetParam());
    const std::uint32_t generation = ENG_WorldGeneration;
    ENG_InitEventsPending = 0;
    static std::vector<std::uint32_t> drawCodes;
    drawCodes.clear();
    DISP_DisplayContext* context = DISP_CreateDisplayContext();
    context->driver.l_Request = [](std::uint32_t id, std::intptr_t) -> std::intptr_t
    {
        drawCodes.push_back(id);
        return 0;
    };
    ENG_DisplayContext = context;
    EXPECT_EQ(WOR_LoadWorldList(nullptr, kListA, 0), g_SuperWorld);
    ENG_DisplayContext = nullptr;
    DISP_DestroyDisplayContext(context);
    // The renderer hears of the new scene once.
    EXPECT_EQ(std::count(drawCodes.begin(), drawCodes.end(), WOR_DRAW_NEW_SCENE), 1);
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_EQ(LogLines()[0], "===========================Loading WOL: 0XF000021===========================\n");
    EXPECT_EQ(ENG_WorldGeneration, generation + 1);
    EXPECT_EQ(ENG_InitEventsPending, 1);
    EXPECT_EQ(LoadedWorldKeys(), (Keys{kW1, kW2}));
    EXPECT_EQ(WOR_Table_Count(&g_SuperWorld->allObjects), 2u);
    EXPECT_EQ(ENG_MainWorld, g_SuperWorld);
    EXPECT_EQ(WOR_LoadedKeys(), (Keys{kW1, kW2}));
    EXPECT_EQ(WOR_LastMainWorldKey(), kW2);
    if (g_DynamicLoading)
    {
        EXPECT_EQ(g_DynamicLoading->CurrentListKey(), kListA);
        EXPECT_EQ(g_DynamicLoading->States(), (DYN_StateMap{{kW1, 1}, {kW2, 1}}));
    }
}

// The common text list comes with the first load, whatever list it is: its texts belong to no world (the
// menus' button captions among them), and without it they would never load.
TEST_P(SynchronousListTest, TheFirstLoadLoadsTheCommonTexts)
{
    StartSuperWorld(GetParam());
    WOR_LoadWorldList(nullptr, kListA, 0);
    const TXT_List* common = TXT_CommonList();
    ASSERT_NE(common, nullptr);
    ASSERT_EQ(common->count, 1u);
    ASSERT_NE(common->blocks[0], nullptr);
    EXPECT_STREQ(common->blocks[0]->strings->bytes, "OK");
}

TEST_P(SynchronousListTest, ASwitchKeepsTheSharedWorldAndPurgesTheDroppedOne)
{
    StartSuperWorld(GetParam());
    WOR_LoadWorldList(nullptr, kListA, 0);
    WOR_World* shared = WOR_FindLoadedWorld(kW2);
    ASSERT_NE(shared, nullptr);
    WOR_VariantItem = 0;
    WOR_World* main = WOR_RequestWorldList(kListB);
    // W2 is not read again: the world of its position is the one loaded for the first list.
    EXPECT_EQ(WOR_FindLoadedWorld(kW2), shared);
    EXPECT_EQ(LoadedWorldKeys(), (Keys{kW2, kW3, kVariantA, kVariantB}));
    EXPECT_EQ(main, WOR_FindLoadedWorld(kVariantB));
    EXPECT_EQ(WOR_Table_Count(&g_SuperWorld->allObjects), 4u);
}

TEST_P(SynchronousListTest, ASecondRequestForTheCurrentListOnlyCompletesTheSwitch)
{
    StartSuperWorld(GetParam());
    WOR_LoadWorldList(nullptr, kListA, 0);
    WOR_RequestWorldList(kListC);
    const Keys loaded = LoadedWorldKeys();
    WOR_World* w3 = WOR_FindLoadedWorld(kW3);
    WOR_RequestWorldList(kListC);
    EXPECT_EQ(LoadedWorldKeys(), loaded);
    EXPECT_EQ(WOR_FindLoadedWorld(kW3), w3);
    EXPECT_EQ(WOR_Table_Count(&g_SuperWorld->allObjects), loaded.size());
}

TEST_P(SynchronousListTest, WithoutAVariantItemNeitherVariantWorldLoadsAndLoadedOnesGo)
{
    StartSuperWorld(GetParam());
    WOR_VariantItem = 0;
    WOR_LoadWorldList(nullptr, kListB, 0);
    EXPECT_EQ(LoadedWorldKeys(), (Keys{kW2, kW3, kVariantA, kVariantB}));
    WOR_VariantItem = 0xFFFFFFFFu;
    WOR_RequestWorldList(kListC);
    EXPECT_EQ(LoadedWorldKeys(), (Keys{kW2, kW3}));
    EXPECT_EQ(WOR_Table_Count(&g_SuperWorld->allObjects), 2u);
}

TEST_P(SynchronousListTest, BadKeysAndBrokenWorldsAreSkipped)
{
    StartSuperWorld(GetParam());
    WOR_LoadWorldList(nullptr, kListBroken, 0);
    EXPECT_EQ(LoadedWorldKeys(), (Keys{kW1}));
    WOR_RequestWorldList(kListMissing);
    EXPECT_EQ(LoadedWorldKeys(), (Keys{kW3}));
    WOR_RequestWorldList(0x0F0000EE);
    EXPECT_EQ(LoadedWorldKeys(), Keys{});
    EXPECT_EQ(WOR_Table_Count(&g_SuperWorld->allObjects), 0u);
}

TEST_P(SynchronousListTest, ANewSceneDropsTheDeferredObjectsOfTheOldOne)
{
    StartSuperWorld(GetParam());
    // The old scene left the deferral's arena full: one more object is refused.
    int deferred = 0;
    while (DISP_Sort_AddObjectRecord(static_cast<float>(deferred + 1)))
    {
        ++deferred;
    }
    ASSERT_EQ(deferred, std::min(DISP_SORT_NODES, DISP_SORT_RECORDS));
    EXPECT_EQ(WOR_LoadWorldList(nullptr, kListA, 0), g_SuperWorld);
    // Every bucket empty and the arena at its start again.
    for (int bucket = 0; bucket < DISP_SORT_BUCKETS; ++bucket)
    {
        DISP_Sort_SelectBucket(bucket);
        EXPECT_NE(DISP_Sort_AddObjectRecord(1.0f), nullptr) << bucket;
    }
    DISP_Sort_Reset();
}

// The worlds merged into the super world follow the lists: the first load's, then the switch's (which the
// loader merges, when there is one), without the world the switch dropped.
TEST_P(SynchronousListTest, TheMergedWorldsAreThoseOfTheCurrentList)
{
    StartSuperWorld(GetParam());
    // The keys of the merged worlds.
    const auto merged = []
    {
        const std::vector<WOR_World*> worlds = WOR_MergedWorlds();
        Keys keys;
        for (std::uint32_t key : {kW1, kW2, kW3, kVariantA, kVariantB})
        {
            WOR_World* world = WOR_FindLoadedWorld(key);
            if (world && std::find(worlds.begin(), worlds.end(), world) != worlds.end())
            {
                keys.push_back(key);
            }
        }
        EXPECT_EQ(keys.size(), worlds.size()) << "a merged world of none of the keys";
        return keys;
    };
    EXPECT_EQ(merged(), Keys{});
    WOR_LoadWorldList(nullptr, kListA, 0);
    EXPECT_EQ(merged(), (Keys{kW1, kW2}));
    WOR_VariantItem = 0;
    WOR_RequestWorldList(kListB);
    EXPECT_EQ(merged(), (Keys{kW2, kW3, kVariantA, kVariantB}));
}

// A re-initialisation of the super world takes away the objects made at run time: those its own table lists
// and those that the object placing them gave to a merged world, which that world's table lists alone. The
// merged worlds' own objects stay.
TEST_P(SynchronousListTest, AReinitialisationRemovesTheCopiesThatAMergedWorldLists)
{
    StartSuperWorld(GetParam());
    WOR_LoadWorldList(nullptr, kListA, 0);
    WOR_World* merged = WOR_FindLoadedWorld(kW2);
    ASSERT_NE(merged, nullptr);
    ASSERT_EQ(WOR_Table_Count(&merged->allObjects), 1u);
    OBJ_GameObject* owner = static_cast<OBJ_GameObject*>(WOR_Table_Begin(&merged->allObjects)->ptr);
    OBJ_GameObject* kept = OBJ_GameObject_Duplicate(g_SuperWorld, owner, 1, 0, nullptr);
    OBJ_GameObject* placed = OBJ_GameObject_Duplicate(g_SuperWorld, owner, 1, 0, nullptr);
    OBJ_SetWorldFromObject(placed, owner);
    ASSERT_TRUE(WOR_Table_Contains(&merged->allObjects, placed));
    ASSERT_FALSE(WOR_Table_Contains(&g_SuperWorld->allObjects, placed));
    ASSERT_TRUE(WOR_Table_Contains(&g_SuperWorld->allObjects, kept));

    WOR_Reinit(g_SuperWorld, 15);
    EXPECT_FALSE(OBJ_IsLive(kept));
    EXPECT_FALSE(OBJ_IsLive(placed));
    EXPECT_EQ(WOR_Table_Count(&merged->allObjects), 1u);
    EXPECT_EQ(WOR_Table_Count(&g_SuperWorld->allObjects), 2u);
    EXPECT_TRUE(OBJ_IsLive(owner));
}

INSTANTIATE_TEST_SUITE_P(LoaderOrNot, SynchronousListTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "WithLoader" : "WithoutLoader"; });

} // namespace worldlist_test
