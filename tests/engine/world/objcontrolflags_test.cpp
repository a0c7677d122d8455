#include "engine/world/objflags.h"

#include "engine/world/broadphase.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "tests/engine/world/object_fixture.h"

#include <gtest/gtest.h>

namespace objcontrolflags_test
{
constexpr std::uint32_t kDeactivated = 0x400000;
constexpr std::uint32_t kUpdateOff = 0x200000;

// A shown object standing in the world's active tables and filed in its passive lists.
OBJ_GameObject* Filed(WOR_World* world)
{
    OBJ_GameObject* object = PlaceSphere({0.0f, 0.0f, 0.0f}, 1.0f, OBJ_ID_VISUAL);
    object->world = world;
    WOR_AddObject(world, object, 0);
    WOR_ActivateObject(object, world);
    WOR_AddToPassiveLists(object, world);
    return object;
}

bool Shown(const WOR_World* world, const OBJ_GameObject* object)
{
    for (const MEM_ListNode* node = world->displayOrder.head; node; node = node->next)
    {
        if (node->data == object)
        {
            return true;
        }
    }
    return false;
}

bool Active(WOR_World* world, OBJ_GameObject* object)
{
    return WOR_Table_Contains(&world->active, object) && (object->secondFlags & OBJ_SF_ACTIVE);
}

TEST(ControlFlags, TablesFollowTheFlags)
{
    struct Case
    {
        const char* name;
        std::uint32_t before; // control flags set through the function first
        std::uint32_t flags;
        bool active;
        bool filed;
        std::uint32_t word; // the resulting upper half
    };
    const Case cases[] = {
        {"deactivate", 0, kDeactivated, false, true, kDeactivated},
        {"update off", 0, kUpdateOff, true, false, kUpdateOff},
        {"both", 0, kDeactivated | kUpdateOff, false, false, kDeactivated | kUpdateOff},
        {"activate again", kDeactivated, 0, true, true, 0},
        {"file again", kUpdateOff, 0, true, true, 0},
        {"other bits only stored", 0, 0x10000 | 0x2000000, true, true, 0x10000 | 0x2000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CurrentWorld current;
        OBJ_GameObject* object = Filed(current.world);
        const std::uint32_t low = object->secondFlags & 0xFFFF;
        OBJ_SetControlFlags(object, c.before);
        OBJ_SetControlFlags(object, c.flags);
        EXPECT_EQ(object->secondFlags & 0xFFFF0000, c.word);
        EXPECT_EQ(Active(current.world, object), c.active);
        EXPECT_EQ((object->secondFlags & OBJ_SF_FILED) != 0, c.filed);
        // Bit 0x4 of the lower half goes with 0x200000; the rest of the lower half is kept.
        EXPECT_EQ((object->secondFlags & 0x4) != 0, (c.flags & kUpdateOff) != 0);
        EXPECT_EQ(object->secondFlags & 0xFFFF & ~0x4u & ~OBJ_SF_ACTIVE & ~OBJ_SF_FILED,
                  low & ~0x4u & ~OBJ_SF_ACTIVE & ~OBJ_SF_FILED);
    }
}

TEST(ControlFlags, DeactivationIsAskedForEachTime)
{
    CurrentWorld current;
    OBJ_GameObject* object = Filed(current.world);
    OBJ_SetControlFlags(object, kDeactivated);
    // Something put it back behind the flags' back: the same flags take it out again.
    object->secondFlags &= ~kDeactivated;
    WOR_ActivateObject(object, current.world);
    object->secondFlags |= kDeactivated;
    ASSERT_TRUE(Active(current.world, object));
    OBJ_SetControlFlags(object, object->secondFlags);
    EXPECT_FALSE(Active(current.world, object));
    OBJ_SetControlFlags(object, object->secondFlags);
    EXPECT_FALSE(Active(current.world, object));
    EXPECT_EQ(object->secondFlags & kDeactivated, kDeactivated);
}

TEST(ControlFlags, LowerHalfIsNotStoredButBit0x80EntersTheBroadPhase)
{
    CurrentWorld current;
    OBJ_GameObject* object = Filed(current.world);
    const std::uint32_t low = object->secondFlags & 0xFFFF;
    ASSERT_EQ(low & 0x80, 0u);
    ASSERT_EQ(object->broadPhaseIndex, OBJ_NO_BROAD_PHASE_INDEX);
    OBJ_SetControlFlags(object, 0x0000FF7F);
    EXPECT_EQ(object->secondFlags & 0xFFFF, low);
    EXPECT_EQ(object->broadPhaseIndex, OBJ_NO_BROAD_PHASE_INDEX) << "0x80 not asked for";
    OBJ_SetControlFlags(object, 0x80);
    EXPECT_EQ(object->secondFlags & 0xFFFF, low) << "0x80 itself is not stored";
    EXPECT_NE(object->broadPhaseIndex, OBJ_NO_BROAD_PHASE_INDEX);
}

TEST(ControlFlags, WithoutAnyWorldOnlyTheWordChanges)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
    ASSERT_EQ(WOR_CurrentWorld, nullptr);
    OBJ_SetControlFlags(object, kDeactivated | kUpdateOff | 0x80);
    EXPECT_EQ(object->secondFlags & 0xFFFF0000, kDeactivated | kUpdateOff);
    OBJ_SetControlFlags(object, 0);
    EXPECT_EQ(object->secondFlags & 0xFFFF0000, 0u);
    OBJ_GameObject_Remove(object, 0);
}

// A merged object keeps the world file it came from as its world, but the super world's tables hold it:
// switching its update off must take it out of the list the game shows from.
TEST(ControlFlags, AMergedObjectLeavesTheCurrentWorldsLists)
{
    CurrentWorld current;
    WOR_World* file = WOR_World_New();
    WOR_World_Init(file, 16, true);
    OBJ_GameObject* object = Filed(current.world);
    object->world = file;
    object->passBits |= OBJ_STATE_MERGED;
    OBJ_SetControlFlags(object, kUpdateOff | kDeactivated);
    EXPECT_FALSE(Shown(current.world, object));
    EXPECT_FALSE(Active(current.world, object));
    OBJ_SetControlFlags(object, 0);
    EXPECT_TRUE(Shown(current.world, object));
    EXPECT_TRUE(Active(current.world, object));
    EXPECT_FALSE(WOR_Table_Contains(&file->active, object));
    object->world = current.world;
    WOR_World_Destroy(file);
    WOR_CurrentWorld = current.world;
}

// A spawner's copy is made in the current world (the super world) and given the world of the object that
// placed it, a world merged into the super world: made from a hidden template, it is shown by its control
// flags afterwards, and must be shown where the game draws from.
TEST(ControlFlags, ACopyGivenAMergedObjectsWorldIsShownInTheCurrentWorld)
{
    CurrentWorld current;
    WOR_World* file = WOR_World_New();
    WOR_World_Init(file, 16, true);
    OBJ_GameObject* placer = Filed(current.world);
    placer->world = file;
    placer->passBits |= OBJ_STATE_MERGED;
    OBJ_GameObject* copy = PlaceSphere({1.0f, 0.0f, 0.0f}, 1.0f, OBJ_ID_VISUAL | OBJ_ID_GENERATED);
    copy->world = current.world;
    WOR_AddObject(current.world, copy, 0);
    WOR_ActivateObject(copy, current.world);
    OBJ_SetControlFlags(copy, kUpdateOff);
    OBJ_SetWorldFromObject(copy, placer);
    EXPECT_EQ(copy->world, file);
    EXPECT_TRUE(WOR_Table_Contains(&file->allObjects, copy));
    OBJ_SetControlFlags(copy, 0);
    EXPECT_TRUE(Shown(current.world, copy));
    EXPECT_FALSE(Shown(file, copy));
    OBJ_SetControlFlags(copy, kUpdateOff);
    EXPECT_FALSE(Shown(current.world, copy));
    WOR_Table_Remove(&file->allObjects, copy);
    copy->world = current.world;
    placer->world = current.world;
    WOR_World_Destroy(file);
    WOR_CurrentWorld = current.world;
}

TEST(ControlFlags, AnObjectOfAnotherWorldIsFiledInItsOwnWorld)
{
    CurrentWorld current;
    WOR_World* other = WOR_World_New();
    WOR_World_Init(other, 16, true);
    OBJ_GameObject* object = Filed(other);
    OBJ_SetControlFlags(object, kDeactivated);
    EXPECT_FALSE(Active(other, object));
    OBJ_SetControlFlags(object, 0);
    EXPECT_TRUE(Active(other, object));
    EXPECT_FALSE(WOR_Table_Contains(&current.world->active, object));
    WOR_World_Destroy(other);
    WOR_CurrentWorld = current.world;
}

} // namespace objcontrolflags_test
