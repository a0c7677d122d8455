/*
 * Exercises a world from creation to destruction, along with its views and the comparator that
 * orders objects for display. Tests build worlds and objects directly or through the CurrentWorld
 * fixture, change their fields, and compare what the world functions leave behind. Several wrap
 * their work in an AllocBalance, so a world must give back what it and its objects allocated. Some
 * engine state is global, such as the current world and the streaming mode, and is put back before
 * a test ends.
 */
#include "engine/world/world.h"

#include "engine/display/visual.h"
#include "engine/world/broadphase.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/worldtables.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

TEST(World, FullAndNonFullInitialisation)
{
    AllocBalance balance;
    for (bool full : {true, false})
    {
        WOR_World* world = WOR_World_New();
        WOR_World_Init(world, 40, full);
        EXPECT_EQ(world->capacity, 40u);
        EXPECT_NE(world->allObjects.start, nullptr);
        EXPECT_GE(MEM_Array_Capacity(&world->allObjects), 40u);
        EXPECT_EQ(world->viewCount, 1u);
        EXPECT_EQ(world->broadPhaseRebuild, 1);
        // Only a full world gets the active and AI lists, the broad phase and the reports;
        // comparing with the flag also proves that the light form leaves them null.
        EXPECT_EQ(world->active.start != nullptr, full);
        EXPECT_EQ(world->ai.start != nullptr, full);
        EXPECT_EQ(world->broadPhase != nullptr, full);
        EXPECT_EQ(world->reports != nullptr, full);
        if (full)
        {
            // These sizes differ from the requested 40, which governs allObjects instead.
            EXPECT_EQ(MEM_Array_Capacity(&world->active), 1000u);
            EXPECT_EQ(MEM_Array_Capacity(&world->passive[2]), 50u);
            EXPECT_EQ(MEM_Array_Capacity(&world->attached), 500u);
            EXPECT_EQ(MEM_Array_Capacity(&world->updatePassTable), 150u);
        }
        const WOR_View& view = world->views[0];
        EXPECT_EQ(view.flags, WOR_VIEW_ACTIVE);
        EXPECT_EQ(view.scale, 1.0f);
        EXPECT_EQ(view.viewport[2], 1.0f);
        EXPECT_EQ(view.update, WOR_ViewFollowCamera);
        EXPECT_EQ(view.cameraObject, nullptr);
        EXPECT_EQ(WOR_World_Destroy(world), 0);
    }
    // Taken before the loop, so the balance covers both the full and the light world.
    EXPECT_TRUE(balance.AtStart());
}

TEST(World, FreedViewsAreReusedAndNewOnesCopyTheFirstScale)
{
    CurrentWorld current;
    WOR_World* world = current.world;
    // A scale other than the initial 1.0 shows that new views copy it from view 0.
    world->views[0].scale = 2.5f;
    EXPECT_EQ(WOR_AddView(world), 1);
    EXPECT_EQ(WOR_AddView(world), 2);
    EXPECT_EQ(world->views[2].scale, 2.5f);
    // A null update function marks the view's slot as free. The stale scale of 9.0 must then be
    // overwritten with 2.5 when the slot is handed out again.
    world->views[1].update = nullptr;
    world->views[1].scale = 9.0f;
    EXPECT_EQ(WOR_AddView(world), 1);
    EXPECT_EQ(world->views[1].scale, 2.5f);
    // Slots 0, 1 and 2 are in use; taking slot 1 again does not raise the count.
    EXPECT_EQ(world->viewCount, 3u);
    WOR_SetViewport(&world->views[1], 0.5f, 0.0f, 0.5f, 1.0f);
    EXPECT_EQ(world->views[1].viewport[0], 0.5f);
}

TEST(World, ViewFollowsItsCameraThroughTheHierarchy)
{
    CurrentWorld current;
    OBJ_GameObject* father = OBJ_GameObject_Create(0);
    OBJ_GameObject* camera = OBJ_GameObject_Create(0x1000 | 0x400000);
    father->matrices[0].m[3][0] = 5.0f;
    camera->base->hierarchy->father = father;
    camera->base->hierarchy->local.m[3][1] = 2.0f;
    WOR_View& view = current.world->views[0];
    WOR_ViewFollowCamera(&view);
    // Without a camera object the follow function returns normally and x stays at 0.
    EXPECT_EQ(view.camera.m[3][0], 0.0f);
    view.cameraObject = camera;
    WOR_ViewFollowCamera(&view);
    // The father stands at x 5 and the camera's local offset is y 2, so the view ends at (5, 2):
    // the world position is worked out from the father and the local matrix.
    EXPECT_EQ(view.camera.m[3][0], 5.0f);
    EXPECT_EQ(view.camera.m[3][1], 2.0f);
    // The camera goes first because its hierarchy still points at the father.
    OBJ_GameObject_Remove(camera, 0);
    OBJ_GameObject_Remove(father, 0);
}

namespace world_test
{
// An object with a visual of the type; a type-1 visual gets a material.
OBJ_GameObject* Drawn(int type, std::uint32_t materialFlags = 0, std::uint8_t layer = 0, std::uint8_t flagByte = 0,
                      std::uint32_t visualFlags = 0)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(0x1000 | 0x4000);
    GiveVisualResources(object, type);
    MAT_AsMaterial(object->base->visual->material)->elementFlags = materialFlags;
    object->base->visual->order = static_cast<std::int8_t>(layer);
    object->base->visual->flagByte = flagByte;
    object->base->visual->flags = visualFlags;
    return object;
}

TEST(World, DisplayOrderComparator)
{
    // Made without a visual and shared by several checks, so it is removed once, at the very end.
    OBJ_GameObject* none = OBJ_GameObject_Create(0);
    // A sign of 1 means that a is drawn after b. In the layer case a has layer 1 and b has layer
    // 5, so b comes first and the sign is 1. The last four cases show flags on the visual taking
    // over from the material's class: with the same material flag 0x40, the object with flag byte
    // 0x4 sorts ahead of the one without it.
    const struct
    {
        const char* name;
        OBJ_GameObject* a;
        OBJ_GameObject* b;
        int sign;
    } cases[] = {
        {"no visual comes last", none, Drawn(1), 1},
        {"type number", Drawn(1), Drawn(2), -1},
        {"higher layer first", Drawn(1, 0x200, 1), Drawn(1, 0x400, 5), 1},
        {"class 0x200 after 0x80", Drawn(1, 0x200), Drawn(1, 0x80), 1},
        {"class 0x40 after 0x200", Drawn(1, 0x40), Drawn(1, 0x200), 1},
        {"flag byte 0x4 gives 4", Drawn(1, 0x40, 0, 0x4), Drawn(1, 0x40), -1},
        {"flag byte 0x2 gives 3", Drawn(1, 0, 0, 0x2), Drawn(1, 0x200), 1},
        {"visual flag 0x20000000 gives 5", Drawn(1, 0, 0, 0, 0x20000000), Drawn(1, 0x200), 1},
        {"visual flag 0x10000000 gives 0", Drawn(1, 0x40, 0, 0, 0x10000000), Drawn(1, 0x80), -1},
    };
    for (const auto& c : cases)
    {
        const int forward = WOR_CompareDisplayOrder(c.a, c.b);
        const int backward = WOR_CompareDisplayOrder(c.b, c.a);
        // Only the sign of the result matters, so it is reduced to -1, 0 or 1. Swapping the
        // arguments must flip it, or a sort could get contradictory answers.
        EXPECT_EQ((forward > 0) - (forward < 0), c.sign) << c.name;
        EXPECT_EQ((backward > 0) - (backward < 0), -c.sign) << c.name;
    }
    // Same class: the higher geometry address first.
    OBJ_GameObject* x = Drawn(1);
    OBJ_GameObject* y = Drawn(1);
    // Which address is higher depends on the allocator, so the expected order is worked out at run
    // time.
    const bool xHigher = x->base->visual->graphicObject > y->base->visual->graphicObject;
    EXPECT_EQ(WOR_CompareDisplayOrder(x, y) < 0, xHigher);
    EXPECT_EQ(WOR_CompareDisplayOrder(none, none), 0);
    for (const auto& c : cases)
    {
        // The shared object appears as a in the first case and must not be removed here as well.
        if (c.a != none)
        {
            OBJ_GameObject_Remove(c.a, 0);
        }
        OBJ_GameObject_Remove(c.b, 0);
    }
    for (OBJ_GameObject* o : {x, y, none})
    {
        OBJ_GameObject_Remove(o, 0);
    }
}

// Sorting relies on this property: if a comes before b and b before c, then a must come before c.
// A rule that compares different fields for different pairs can easily break it.
TEST(World, DisplayOrderIsTransitive)
{
    // The fixed seed makes the generator give the same numbers on each run, so a failure can be
    // repeated.
    std::mt19937 random(3);
    std::vector<OBJ_GameObject*> objects;
    const std::uint32_t materialFlags[] = {0, 0x40, 0x80, 0x200, 0x400, 0x600};
    for (int i = 0; i < 40; ++i)
    {
        // About one object in eight has no visual, which mixes that special case into the triples.
        if (random() % 8 == 0)
        {
            objects.push_back(OBJ_GameObject_Create(0));
            continue;
        }
        // The small ranges make equal types, layers and classes common, so the later tie-breaking
        // rules are reached too.
        objects.push_back(Drawn(1 + static_cast<int>(random() % 3), materialFlags[random() % 6],
                                static_cast<std::uint8_t>(random() % 3), static_cast<std::uint8_t>(random() % 8),
                                (random() % 4 == 0 ? 0x20000000u : 0u) | (random() % 4 == 0 ? 0x10000000u : 0u)));
    }
    for (OBJ_GameObject* a : objects)
    {
        for (OBJ_GameObject* b : objects)
        {
            // With 40 objects this tries 64000 ordered triples, including those that repeat an
            // object.
            for (OBJ_GameObject* c : objects)
            {
                if (WOR_CompareDisplayOrder(a, b) < 0 && WOR_CompareDisplayOrder(b, c) < 0)
                {
                    ASSERT_LT(WOR_CompareDisplayOrder(a, c), 0);
                }
            }
        }
    }
    for (OBJ_GameObject* o : objects)
    {
        OBJ_GameObject_Remove(o, 0);
    }
}

TEST(World, CloseAndDestroyOfAWorldWithObjectsReturnToTheStart)
{
    for (int streaming : {0, 1})
    {
        // A new balance for each mode shows which one leaks.
        AllocBalance balance;
        WOR_StreamingMode = streaming;
        WOR_World* world = WOR_World_New();
        WOR_World_Init(world, 8, true);
        // Destroying the world must clear the main and current world pointers, as checked below;
        // the test resets g_SuperWorld itself.
        WOR_CurrentWorld = g_SuperWorld = world;
        ENG_MainWorld = world;
        // Each entry is a different mix of creation flags, so that teardown meets objects with
        // different parts attached.
        const std::uint32_t sets[] = {0,
                                      0x1000 | 0x4000,
                                      0x2000 | 0x20 | 0x100 | 0x1000 | 0x4000,
                                      0x1000 | 0x4 | 0x400000,
                                      0x2000 | 0x8000 | 0x40,
                                      0x10000 | 0x4000000};
        for (std::uint32_t flags : sets)
        {
            OBJ_GameObject* object = OBJ_GameObject_Create(flags);
            object->world = world;
            object->volume->max = {1, 1, 1};
            WOR_AddObject(world, object, flags);
            // Only the set with 0x100 enters the broad phase, so the world is destroyed while that
            // structure still holds an object.
            if (flags & 0x100)
            {
                object->secondFlags |= 0x80;
                WOR_BroadPhase_Insert(object, world->broadPhase);
            }
        }
        WOR_BroadPhase_Update(world->broadPhase, 0);
        // The objects are never removed by hand: destroying the world has to free them for the
        // balance to come out even.
        EXPECT_EQ(WOR_World_Destroy(world), 0);
        EXPECT_EQ(ENG_MainWorld, nullptr);
        EXPECT_EQ(WOR_CurrentWorld, nullptr);
        g_SuperWorld = nullptr;
        EXPECT_TRUE(balance.AtStart()) << "streaming " << streaming;
    }
    // The mode is global and would carry over into later tests.
    WOR_StreamingMode = 0;
    // Closing or destroying a null world is accepted and returns 0.
    EXPECT_EQ(WOR_World_Close(nullptr), 0);
    EXPECT_EQ(WOR_World_Destroy(nullptr), 0);
}

TEST(World, SuperWorldIsFullAndNamed)
{
    AllocBalance balance;
    WOR_World* world = WOR_CreateSuperWorld();
    WOR_World* next = WOR_CreateSuperWorld();
    // Named with a counter: each one is told apart.
    EXPECT_EQ(std::string(world->name).rfind("SuperWorld ", 0), 0u);
    EXPECT_STRNE(world->name, next->name);
    // The first world is still examined after this, so it must not depend on the second.
    WOR_World_Destroy(next);
    EXPECT_EQ(world->capacity, 4000u);
    EXPECT_NE(world->broadPhase, nullptr);
    EXPECT_EQ(TableSlotCount(world), 0u);
    // Asking for a slot in an empty table gives null.
    EXPECT_EQ(ObjectInSlot(world, 0), nullptr);
    WOR_World_Destroy(world);
    EXPECT_TRUE(balance.AtStart());
}

} // namespace world_test
