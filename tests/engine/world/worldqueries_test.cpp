/*
 * Checks the lookups among loaded worlds and the key list found through the main actor's contact,
 * with worlds and objects built by hand instead of read from an archive. Both rest on globals:
 * ENG_LoadedWorlds for the first, and the current world's reports, the main actor and the game
 * clock for the second. Each test therefore undoes what it set up.
 */
#include "engine/ai/aiglobals.h"
#include "engine/base/engclock.h"
#include "engine/collision/collision.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "engine/world/worldload.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <vector>

namespace worldqueries_test
{
// The engine's loaded-worlds array for the test, freed after it.
struct LoadedWorlds
{
    LoadedWorlds() { MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f); }
    ~LoadedWorlds() { MEM_PairArray_Free(&ENG_LoadedWorlds); }

    WOR_World* Add(std::uint32_t flags)
    {
        WOR_World* world = WOR_World_New();
        WOR_World_Init(world, 4, false);
        // The array holds plain pointers, hence the cast. The flags then go into the value of the
        // pair found by that pointer.
        LST_PushObject(&ENG_LoadedWorlds, reinterpret_cast<OBJ_GameObject*>(world));
        MEM_PairArray_Find(&ENG_LoadedWorlds, world)->value = flags;
        return world;
    }
};

LST_KeyList* KeyList(std::vector<std::uint32_t> keys)
{
    // Comes from the engine's allocator because WOR_FreeKeyList later frees it.
    auto* list = static_cast<LST_KeyList*>(OBJ_AllocZeroed(sizeof(LST_KeyList)));
    list->count = static_cast<std::uint32_t>(keys.size());
    list->keys = static_cast<std::uint32_t*>(OBJ_AllocZeroed(sizeof(std::uint32_t) * keys.size()));
    std::copy(keys.begin(), keys.end(), list->keys);
    return list;
}

TEST(LoadedWorlds, FindsActiveWorldsAndIndexesAndForgetsDestroyedOnes)
{
    AllocBalance balance;
    {
        LoadedWorlds loaded;
        WOR_World* inactive = loaded.Add(0);
        WOR_World* first = loaded.Add(ENG_WORLD_ACTIVE);
        WOR_World* second = loaded.Add(ENG_WORLD_ACTIVE);
        EXPECT_EQ(WOR_FindActiveWorld(0), first);
        // Numbers count active worlds from 1, with 0 treated like 1; the inactive world ahead of
        // them is passed over.
        EXPECT_EQ(WOR_FindActiveWorld(1), first);
        EXPECT_EQ(WOR_FindActiveWorld(2), second);
        EXPECT_EQ(WOR_FindActiveWorld(3), nullptr);
        EXPECT_EQ(WOR_IndexOfLoadedWorld(inactive), 0);
        EXPECT_EQ(WOR_IndexOfLoadedWorld(second), 2);
        EXPECT_EQ(WOR_IndexOfLoadedWorld(nullptr), -1);
        // A destroyed world leaves the array: no frame updates it any more.
        WOR_World_Destroy(first);
        EXPECT_EQ(WOR_FindActiveWorld(0), second);
        // The destroyed world's slot is not closed up, so later indexes do not move.
        EXPECT_EQ(WOR_IndexOfLoadedWorld(second), 2);
        WOR_World_Destroy(second);
        WOR_World_Destroy(inactive);
        EXPECT_EQ(WOR_FindActiveWorld(0), nullptr);
    }
    EXPECT_TRUE(balance.AtStart());
}

TEST(ContactKeyList, FoundOncePerGameTimeThroughTheMainActorsContact)
{
    CurrentWorld current;
    WOR_World* world = current.world;
    WOR_World* touched = WOR_World_New();
    WOR_World_Init(touched, 4, false);
    // Ascending as unsigned numbers; read as signed, the last two would be negative.
    touched->keyList = KeyList({3, 9, 0x80000000u, 0xFFFFFFF0u});
    OBJ_GameObject* actor = OBJ_GameObject_Create(0);
    OBJ_GameObject* wall = OBJ_GameObject_Create(0);
    OBJ_GameObject* other = OBJ_GameObject_Create(0);
    wall->world = touched;
    other->world = world;
    AI_Glob_SetObject(actor, 0);
    // Only a report with bit 0x40 that names the main actor counts.
    world->reports[0] = {.object = other, .other = wall, .flags = 0x40};
    world->reports[1] = {.object = actor, .other = wall, .flags = 0x1};
    // The actor may stand on either side of a report. Here it is the second, so the list comes
    // from the world of wall, which is touched.
    world->reports[2] = {.object = wall, .other = actor, .flags = 0x40};
    world->reportCount = 3;
    TIM_Clock.gameTime = 1000;
    EXPECT_EQ(WOR_GetContactKeyList(), touched->keyList);
    struct Row
    {
        std::uint32_t key;
        int outside;
    };
    for (const Row& row :
         {Row{3, 0}, Row{9, 0}, Row{0x80000000u, 0}, Row{0xFFFFFFF0u, 0}, Row{4, 1}, Row{0, 1}, Row{0xFFFFFFFFu, 1}})
    {
        EXPECT_EQ(WOR_IsKeyOutsideContactList(row.key), row.outside) << row.key;
    }
    // Within the same game time the reports are not read again.
    world->reportCount = 0;
    EXPECT_EQ(WOR_GetContactKeyList(), touched->keyList);
    // Freeing the list forgets it.
    WOR_FreeKeyList(&touched->keyList);
    // Gone although the game time is still 1000, so a freed list is not handed out; key 3 then
    // counts as outside.
    EXPECT_EQ(WOR_GetContactKeyList(), nullptr);
    EXPECT_EQ(WOR_IsKeyOutsideContactList(3), 1);
    AI_Glob_ClearObject(0);
    for (OBJ_GameObject* object : {actor, wall, other})
    {
        // The world was assigned without entering the object in it, so the pointer is cleared
        // before removal.
        object->world = nullptr;
        OBJ_GameObject_Remove(object, 0);
    }
    WOR_World_Destroy(touched);
    TIM_Clock.gameTime = 0;
}

} // namespace worldqueries_test
