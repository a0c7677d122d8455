#include "engine/world/worlddrop.h"

#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/liveobjects.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include <gtest/gtest.h>

#include <vector>

namespace worlddrop_test
{
WOR_World* NewWorld()
{
    WOR_World* world = WOR_World_New();
    WOR_World_Init(world, 8, false);
    return world;
}

OBJ_GameObject* Animated(OBJ_GameObject* channel)
{
    OBJ_GameObject* owner = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_ANIMATED);
    ANI_Get(owner)->channelList = ANI_CreateChannelList();
    ANI_AddChannel(ANI_Get(owner)->channelList, channel);
    return owner;
}

int Listed(WOR_World* world, const OBJ_GameObject* object)
{
    int count = 0;
    WOR_Table_ForEach(&world->allObjects, [&](OBJ_GameObject* o) { count += o == object ? 1 : 0; });
    return count;
}

// A load that takes up an animated object from a world dropped while a script ran takes its channels along
// (made in the dropped world when the object was first prepared), once however often it looks; the channels
// of an object it does not take up stay behind. Once the dropped world goes, the taken channels live on in
// the world that took them.
TEST(WorldDropTest, ALoadTakingUpAnAnimatedObjectTakesItsChannelsAlong)
{
    WOR_World* dropped = NewWorld();
    WOR_World* loaded = NewWorld();
    OBJ_GameObject* channel = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_CHANNEL);
    OBJ_GameObject* leftChannel = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_CHANNEL);
    OBJ_GameObject* owner = Animated(channel);
    OBJ_GameObject* left = Animated(leftChannel);
    for (OBJ_GameObject* object : {owner, channel, left, leftChannel})
    {
        WOR_Table_Push(&dropped->allObjects, object);
        object->world = dropped;
    }
    WOR_Table_Push(&loaded->allObjects, owner);

    WOR_BeginDropHold();
    WOR_DropWorld(dropped);
    WOR_TakeUpDroppedObjects(loaded);
    WOR_TakeUpDroppedObjects(loaded);
    WOR_EndDropHold();
    EXPECT_EQ(Listed(loaded, owner), 1);
    EXPECT_EQ(Listed(loaded, channel), 1);
    EXPECT_EQ(Listed(loaded, left), 0);
    EXPECT_EQ(Listed(loaded, leftChannel), 0);

    // Merged, the loaded world counts as the world of each object it lists.
    WOR_Table_ForEach(&loaded->allObjects, [](OBJ_GameObject* object) { ++object->worldCount; });
    WOR_FreeDroppedWorlds();
    EXPECT_EQ(ANI_GetChannel(ANI_Get(owner)->channelList, 0), channel) << "the channel outlived the dropped world";
    // The loaded world's close then frees them as its own.
    owner->world = channel->world = loaded;
    WOR_World_Destroy(loaded);
}

// A script may destroy a run-time object that a held drop keeps, and a new object may then take its address.
// The end of the hold frees what is still kept: never the destroyed object again, nor the newer one.
TEST(WorldDropTest, AKeptObjectThatAScriptDestroysLeavesTheKeptList)
{
    OBJ_GameObject* kept = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_GENERATED);
    OBJ_GameObject* destroyed = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_GENERATED);
    const OBJ_GameObject* const destroyedAddress = destroyed;
    WOR_BeginDropHold();
    WOR_DropSpawnedObject(kept);
    WOR_DropSpawnedObject(destroyed);
    WOR_DropSpawnedObject(destroyed);
    OBJ_GameObject_Remove(destroyed, 0);
    // The allocator hands a freed block out again soon: make objects until one stands where it was.
    std::vector<OBJ_GameObject*> made;
    OBJ_GameObject* newer = nullptr;
    for (int i = 0; i < 64 && !newer; ++i)
    {
        made.push_back(OBJ_GameObject_Create(OBJ_ID_BASE_DATA));
        newer = made.back() == destroyedAddress ? made.back() : nullptr;
    }
    ASSERT_NE(newer, nullptr) << "no new object took the destroyed one's address";
    WOR_EndDropHold();

    WOR_FreeDroppedWorlds();
    EXPECT_FALSE(OBJ_IsLive(kept));
    EXPECT_TRUE(OBJ_IsLive(newer)) << "the newer object at the destroyed one's address was freed";
    for (OBJ_GameObject* object : made)
    {
        OBJ_GameObject_Remove(object, 0);
    }
}
// The scripts' key caches fill again when the world generation moves: each world freed moves it, whether it
// goes at once or at the end of a hold (a frame's caches may have been filled while the held world was
// still there), so that no cache keeps an object of a freed world.
TEST(WorldDropTest, EachFreedWorldMovesTheWorldGeneration)
{
    const std::uint32_t before = ENG_WorldGeneration;
    WOR_DropWorld(NewWorld());
    const std::uint32_t dropped = ENG_WorldGeneration;
    EXPECT_NE(dropped, before) << "a world freed at once";

    WOR_BeginDropHold();
    WOR_DropWorld(NewWorld());
    WOR_EndDropHold();
    const std::uint32_t held = ENG_WorldGeneration;
    WOR_FreeDroppedWorlds();
    EXPECT_NE(ENG_WorldGeneration, held) << "a held world freed at the hold's end";
}
} // namespace worlddrop_test
