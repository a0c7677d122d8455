/*
 * Checks the transition zones that sit on door objects and take actors from one world to another.
 * WOR_AddItem makes a zone from an object's matrix and box; a call of WOR_TestTransitionZones near
 * it makes it the pending zone, and a later call, after the actor has moved, settles whether it
 * was crossed. ZoneTest does this in one bare world in mode 0. StreamedZoneTest uses loaded world
 * lists and the dynamic loader, where mode 1 also requests the zone's list and switches to it. The
 * pending zone outlives a test unless it is cleared.
 */
#include "engine/ai/aimessages.h"
#include "engine/base/engclock.h"
#include "engine/collision/colset.h"
#include "engine/world/dynamicloading.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/objparts.h"
#include "engine/world/transitionzones.h"
#include "engine/world/world.h"
#include "engine/world/worldlist.h"
#include "platform/addr32.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/engine/world/worldlist_fixture.h"
#include "tests/support/alloc_balance.h"

#include <cstring>

using namespace wlfix;

namespace transitionzones_test
{
// Sets only the current translation and leaves the previous one of a zone set alone, so it suits a
// first placement or an actor without a zone set; Move is for a step between two frames.
void Place(OBJ_GameObject* object, float x, float y, float z)
{
    *OBJ_TranslationOf(&object->matrices[0]) = {x, y, z};
}

// A zone object: a box of half size 1 around its translation, facing +y (the identity's row 1).
OBJ_GameObject* ZoneObject(WOR_World* world, float x)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(0);
    Place(object, x, 0, 0);
    object->volume->min = {-1, -1, -1};
    object->volume->max = {1, 1, 1};
    // WOR_AddItem takes no world as argument, and the tests look for the new zone among the items
    // of this one.
    object->world = world;
    return object;
}

// An actor with a zone set, whose placement matrix holds its previous position.
OBJ_GameObject* Actor(WOR_World* world)
{
    // The zone set is reached through the extended data, so both flags are needed.
    OBJ_GameObject* actor = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_ZONE_SET_A);
    OBJ_CreateZoneSet(actor);
    actor->world = world;
    return actor;
}

// One frame of movement. The old translation has to be saved before Place overwrites it, since the
// crossing test looks at the way between the two. The actor must have extended data, because the
// zone set is looked up through it without a check.
void Move(OBJ_GameObject* actor, float x, float y, float z)
{
    if (COL_ZoneSet* zones = actor->extended->collision->zones; zones && zones->previous)
    {
        *OBJ_TranslationOf(zones->previous) = *OBJ_TranslationOf(&actor->matrices[0]);
    }
    Place(actor, x, y, z);
}

// The objects are removed in TearDown, while m_world still exists, as members are destroyed only
// after it. The pending zone is shared by all tests and has to be cleared, or the next test would
// start with the zone of this one.
class ZoneTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (OBJ_GameObject* object : m_objects)
        {
            OBJ_GameObject_Remove(object, 0);
        }
        WOR_ClearPendingTransitionZone();
    }
    OBJ_GameObject* Keep(OBJ_GameObject* object)
    {
        m_objects.push_back(object);
        return object;
    }
    CurrentWorld m_world;
    std::vector<OBJ_GameObject*> m_objects;
};

TEST_F(ZoneTest, AZoneIsMadeOncePerObjectWithItsBoxWidenedAndItsListenersCopied)
{
    OBJ_GameObject* door = Keep(ZoneObject(m_world.world, 3));
    std::int32_t listeners[2] = {11, 22};
    WOR_AddItem(door, 0x0E000001, 0x0F000001, listeners, 2, 1);
    // Changed after the call on purpose: the zone must still hold 11, so it has its own copy of
    // the listeners.
    listeners[0] = 0;
    // A second call for the same object changes nothing: the count stays 1 and the keys below are
    // those of the first call.
    WOR_AddItem(door, 0x0E000002, 0x0F000002, nullptr, 0, 0);
    ASSERT_EQ(m_world.world->itemCount, 1u);
    const WOR_TransitionZone* zone = WOR_FindItem(door);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->listKey, 0x0F000001u);
    EXPECT_EQ(zone->targetWorldKey, 0x0E000001u);
    EXPECT_EQ(zone->switchFlag, 1);
    ASSERT_EQ(zone->listenerCount, 2u);
    EXPECT_EQ(zone->listeners[0], 11u);
    EXPECT_FLOAT_EQ(zone->origin.x, 3);
    EXPECT_FLOAT_EQ(zone->nearCentre.x, 3);
    // The squared half diagonal of the box, 1 + 1 + 1. The box itself is widened by 1 only on the
    // side the zone faces, so y runs from -1 to 2.
    EXPECT_FLOAT_EQ(zone->nearRadiusSquared, 3);
    EXPECT_FLOAT_EQ(zone->boxMin.y, -1);
    EXPECT_FLOAT_EQ(zone->boxMax.y, 2);
    EXPECT_FLOAT_EQ(zone->normal.y, 1);
}

TEST_F(ZoneTest, ASingularZoneObjectGetsNoZoneAndRemovalMovesTheLastItem)
{
    OBJ_GameObject* flat = Keep(ZoneObject(m_world.world, 0));
    // Zeroing the only non-zero element of row 1 makes the matrix singular, so it has no inverse
    // and the object gets no zone.
    flat->matrices[0].m[1][1] = 0;
    WOR_AddItem(flat, 1, 1, nullptr, 0, 0);
    EXPECT_EQ(m_world.world->itemCount, 0u);
    OBJ_GameObject* a = Keep(ZoneObject(m_world.world, 0));
    OBJ_GameObject* b = Keep(ZoneObject(m_world.world, 5));
    OBJ_GameObject* c = Keep(ZoneObject(m_world.world, 10));
    for (OBJ_GameObject* object : {a, b, c})
    {
        WOR_AddItem(object, 1, 1, nullptr, 0, 0);
    }
    WOR_RemoveItem(a);
    ASSERT_EQ(m_world.world->itemCount, 2u);
    // The last item, c, fills the gap left by a. Items therefore don't keep their order, and an
    // index into them is not valid after a removal.
    EXPECT_EQ(static_cast<WOR_TransitionZone*>(m_world.world->items[0])->zoneObject, c);
    EXPECT_EQ(WOR_FindItem(a), nullptr);
}

TEST_F(ZoneTest, TheNearerOfTwoNearZonesIsActedOn)
{
    OBJ_GameObject* far = Keep(ZoneObject(m_world.world, 0));
    OBJ_GameObject* near = Keep(ZoneObject(m_world.world, 1.5f));
    WOR_AddItem(far, 1, 1, nullptr, 0, 0);
    WOR_AddItem(near, 2, 2, nullptr, 0, 0);
    OBJ_GameObject* actor = Keep(Actor(m_world.world));
    // Both zones are in reach, with a limit of 3 on the squared distance: it is 1.44 + 0.25 = 1.69
    // to the one at 0 and 0.09 + 0.25 = 0.34 to the one at 1.5. The nearer was added second, so
    // taking the first match would fail.
    Place(actor, 1.2f, -0.5f, 0);
    WOR_TestTransitionZones(actor, 0);
    EXPECT_EQ(WOR_GetPendingTransitionZone(), WOR_FindItem(near));
}

TEST_F(ZoneTest, CrossingsInTheBoxAndAcrossItMoveTheActorInModeZero)
{
    struct Case
    {
        const char* name;
        MATH_Vector from, to;
        bool withZoneSet;
        bool crossed;
    };
    // The box spans -1 to 1 in x and, widened, -1 to 2 in y, with the plane at y = 0. At y = 5 an
    // actor is beyond the box, so only its previous position can tell that it went through. The
    // start at x = 1.5 is beside the box but within the near radius: 2.25 + 0.25 = 2.5 is below 3.
    const Case cases[] = {
        {"into the box past the plane", {0, -0.5f, 0}, {0, 0.5f, 0}, true, true},
        {"over the box between two frames", {0, -0.5f, 0}, {0, 5, 0}, true, true},
        {"over the box without a previous position", {0, -0.5f, 0}, {0, 5, 0}, false, false},
        {"past the plane beside the box", {1.5f, -0.5f, 0}, {1.5f, 5, 0}, true, false},
        {"back away on the near side", {0, -0.5f, 0}, {0, -5, 0}, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* door = Keep(ZoneObject(m_world.world, 0));
        WOR_AddItem(door, 0xFFFFFFFFu, 0x0F000001, nullptr, 0, 0);
        OBJ_GameObject* actor = Keep(c.withZoneSet ? Actor(m_world.world) : OBJ_GameObject_Create(0));
        actor->world = m_world.world;
        Place(actor, c.from.x, c.from.y, c.from.z);
        WOR_TestTransitionZones(actor, 0);
        EXPECT_EQ(WOR_GetPendingTransitionZone(), WOR_FindItem(door));
        if (c.withZoneSet)
        {
            Move(actor, c.to.x, c.to.y, c.to.z);
        }
        else
        {
            Place(actor, c.to.x, c.to.y, c.to.z);
        }
        // The second call clears the pending zone whether it was crossed or not. The actor must
        // not move again before WOR_Zone_IsCrossed, which looks at the same two positions.
        WOR_TestTransitionZones(actor, 0);
        EXPECT_EQ(WOR_GetPendingTransitionZone(), nullptr);
        EXPECT_EQ(WOR_Zone_IsCrossed(WOR_FindItem(door), actor), c.crossed);
        // Otherwise this door would be a second zone at the same place for the next case.
        WOR_RemoveItem(door);
    }
}

TEST_F(ZoneTest, APendingZoneFreedWithItsWorldIsNeverRead)
{
    OBJ_GameObject* door = Keep(ZoneObject(m_world.world, 0));
    WOR_AddItem(door, 1, 1, nullptr, 0, 0);
    OBJ_GameObject* actor = Keep(Actor(m_world.world));
    Place(actor, 0, -0.5f, 0);
    WOR_TestTransitionZones(actor, 0);
    ASSERT_NE(WOR_GetPendingTransitionZone(), nullptr);
    // The pending zone is one of the items freed here. The move that follows would cross it, so
    // the next call would read freed memory if the pointer were still in use.
    WOR_FreeItems(m_world.world);
    Move(actor, 0, 5, 0);
    WOR_TestTransitionZones(actor, 0);
    EXPECT_EQ(WOR_GetPendingTransitionZone(), nullptr);
}

// Starts with list A loaded and a door whose zone leads to world kW3 in another list, with one
// listener. The door belongs to the loaded world and is left to WorldListTest; only the actor and
// the listener are removed here, before the worlds go.
class StreamedZoneTest : public WorldListTest
{
protected:
    void SetUp() override
    {
        WorldListTest::SetUp();
        StartSuperWorld(true);
        WOR_LoadWorldList(nullptr, kListA, 0);
        m_w1 = WOR_FindLoadedWorld(kW1);
        ASSERT_NE(m_w1, nullptr);
        m_door = LoadedObject(ObjectKey(kW1));
        ASSERT_NE(m_door, nullptr);
        m_door->world = m_w1;
        m_listener = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_MESSAGE_QUEUE);
        m_listener->secondFlags |= OBJ_SF_PRESENT;
        // Listeners are passed as 32-bit object addresses, so the listener has to exist before the
        // zone is added.
        const std::int32_t listeners[1] = {static_cast<std::int32_t>(ADDR32_FromPtr(m_listener))};
        WOR_AddItem(m_door, kW3, kListMissing, listeners, 1, 1);
        m_actor = Actor(m_w1);
        // Cleared so that a true value later can only come from the switch.
        TIM_Clock.repeatDelta = false;
    }
    void TearDown() override
    {
        OBJ_GameObject_Remove(m_actor, 0);
        OBJ_GameObject_Remove(m_listener, 0);
        WOR_ClearPendingTransitionZone();
        WorldListTest::TearDown();
    }
    // Resumes the loader until it is idle with the requested list as the current one. The limit of
    // 10000 rounds makes a stuck loader fail the checks that follow instead of hanging the test.
    void RunLoaderOut()
    {
        for (int i = 0; i < 10000 && !(g_DynamicLoading->IsIdle() &&
                                       g_DynamicLoading->CurrentListKey() == g_DynamicLoading->RequestedListKey());
             ++i)
        {
            g_DynamicLoading->Resume();
        }
    }
    WOR_World* m_w1 = nullptr;
    OBJ_GameObject* m_door = nullptr;
    OBJ_GameObject* m_listener = nullptr;
    OBJ_GameObject* m_actor = nullptr;
};

TEST_F(StreamedZoneTest, ApproachingAndLeavingLoadsTheListInTheBackgroundWithoutASwitch)
{
    Place(m_actor, 0, -0.5f, 0);
    WOR_TestTransitionZones(m_actor, 1);
    EXPECT_EQ(g_DynamicLoading->RequestedListKey(), kListMissing);
    EXPECT_NE(WOR_GetPendingTransitionZone(), nullptr);
    // At a squared distance of 100 the actor is out of reach, so the zone is dropped, but the load
    // requested on approach goes on.
    Move(m_actor, 0, -10, 0);
    WOR_TestTransitionZones(m_actor, 1);
    EXPECT_EQ(WOR_GetPendingTransitionZone(), nullptr);
    RunLoaderOut();
    EXPECT_EQ(g_DynamicLoading->MergedListKey(), kListMissing);
    EXPECT_NE(WOR_FindLoadedWorld(kW3), nullptr);
    // No switch: the list in play is still the first one, and nobody was told.
    EXPECT_EQ(g_DynamicLoading->CurrentSet(), (DYN_KeySet{kW1, kW2}));
    EXPECT_EQ(m_actor->world, m_w1);
    EXPECT_EQ(AI_Msg_GetCount(m_listener), 0u);
    EXPECT_FALSE(TIM_Clock.repeatDelta);
}

TEST_F(StreamedZoneTest, CrossingSwitchesTheListTellsTheListenersOnceAndMovesTheActor)
{
    Place(m_actor, 0, -0.5f, 0);
    WOR_TestTransitionZones(m_actor, 1);
    Move(m_actor, 0, 0.5f, 0);
    // The loader is not run out before this call, so the switch itself has to bring in what is
    // left of the list: kW3 is looked up right after it.
    WOR_TestTransitionZones(m_actor, 1);
    EXPECT_EQ(WOR_GetPendingTransitionZone(), nullptr);
    // The list's keys, the one missing from the archive among them.
    EXPECT_EQ(g_DynamicLoading->CurrentSet(), (DYN_KeySet{kW3, kMissing}));
    ASSERT_NE(WOR_FindLoadedWorld(kW3), nullptr);
    EXPECT_EQ(m_actor->world, WOR_FindLoadedWorld(kW3));
    ASSERT_EQ(AI_Msg_GetCount(m_listener), 1u);
    const AI_Message* message = AI_Msg_GetAt(m_listener, 0);
    EXPECT_EQ(message->id, WOR_ZONE_MESSAGE_ID);
    EXPECT_EQ(message->i1, WOR_ZONE_MESSAGE_GROUP);
    EXPECT_EQ(static_cast<std::uint32_t>(message->i2), kListMissing);
    EXPECT_TRUE(TIM_Clock.repeatDelta);
}

TEST_F(StreamedZoneTest, ModeZeroAsksForNothingButTheActorFollowsTheCrossing)
{
    Place(m_actor, 0, -0.5f, 0);
    WOR_TestTransitionZones(m_actor, 0);
    // Still the first list: in mode 0 the zone becomes pending without a request to the loader.
    EXPECT_EQ(g_DynamicLoading->RequestedListKey(), kListA);
    EXPECT_NE(WOR_GetPendingTransitionZone(), nullptr);
    Move(m_actor, 0, 0.5f, 0);
    WOR_TestTransitionZones(m_actor, 0);
    EXPECT_EQ(WOR_GetPendingTransitionZone(), nullptr);
    EXPECT_EQ(g_DynamicLoading->CurrentListKey(), kListA);
    EXPECT_EQ(AI_Msg_GetCount(m_listener), 0u);
    // The target world is not loaded: the actor stays where it was.
    EXPECT_EQ(m_actor->world, m_w1);
}

} // namespace transitionzones_test
