// Zone accessors on an object with one own box zone (id 0) and one definition sphere zone (id 1).
#include "engine/collision/zones.h"

#include "engine/collision/colset.h"
#include "engine/collision/intersect.h"
#include "engine/world/objparts.h"
#include "tests/engine/collision/collision_world.h"

#include <gtest/gtest.h>

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace zones_test
{
// Gives zeroed storage from the default allocator, so fields left unset below are null or 0. No
// constructor runs, which suits plain data types only.
template <typename T> T* Zeroed(std::size_t count = 1)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(T) * count);
    std::memset(block, 0, sizeof(T) * count);
    return static_cast<T*>(block);
}

OBJ_GameObject* ZonedObject(CollisionWorld& scene)
{
    OBJ_GameObject* object = scene.Add({}, Placement({10, 0, 0}), 1);
    object->identityFlags |= 0x200;
    OBJ_CreateZoneSet(object);
    COL_ZoneSet* set = object->extended->collision->zones;
    auto* definition = Zeroed<COL_ZoneDefinition>();
    definition->zoneCount = 1;
    definition->useCount = 1;
    definition->zones = Zeroed<COL_Zone>();
    definition->zones[0].kind = COL_ZONE_SPHERE;
    definition->zones[0].shape = Zeroed<COL_Sphere>();
    *static_cast<COL_Sphere*>(definition->zones[0].shape) = {{1, 1, 1}, 3};
    definition->idMap = Zeroed<std::uint8_t>(16);
    // 0xFF marks an id without a zone; id 2 keeps it and is used below for the unmapped case.
    std::memset(definition->idMap, 0xFF, 16);
    definition->idMap[0] = 1; // id 0 -> slot 1 (own box)
    definition->idMap[1] = 0; // id 1 -> slot 0 (definition sphere)
    set->definition = definition;
    // The slots list the definition's zones first and the object's own after them: 1 + 1 = 2.
    set->slotCount = 2;
    set->ownCount = 1;
    set->own = Zeroed<COL_Zone>();
    set->own[0].kind = COL_ZONE_BOX;
    set->own[0].shape = Zeroed<COL_AxisBox>();
    // Corners in file order: first (2, 4, 6), second (0, 0, 0): centre (1, 2, 3).
    *static_cast<COL_AxisBox*>(set->own[0].shape) = {{2, 4, 6}, {0, 0, 0}};
    // One bit per slot: 0x2 says that slot 1 belongs to the object and may be changed through it.
    set->ownMask = 0x2;
    set->slots = Zeroed<COL_Zone*>(2);
    set->slots[0] = &definition->zones[0];
    set->slots[1] = &set->own[0];
    return object;
}

TEST(ZoneAccessors, SizeAndCentreOfOwnAndDefinitionZones)
{
    CollisionWorld scene;
    OBJ_GameObject* object = ZonedObject(scene);
    // A box reports its longest edge, here 6 of 2, 4 and 6; a sphere reports its radius.
    EXPECT_FLOAT_EQ(COL_GetZoneSize(object, 0), 6.0f);
    EXPECT_FLOAT_EQ(COL_GetZoneSize(object, 1), 3.0f);
    EXPECT_FLOAT_EQ(COL_GetZoneSize(object, 2), 0.0f); // unmapped
    // This is the size the box already has, so resizing about the centre must leave both corners
    // where they were.
    const MATH_Vector size{2, 4, 6};
    COL_SetZoneSize(object, 0, &size);
    const auto* box = static_cast<const COL_AxisBox*>(object->extended->collision->zones->own[0].shape);
    EXPECT_FLOAT_EQ(box->min.z, 6.0f); // first corner
    EXPECT_FLOAT_EQ(box->max.x, 0.0f); // second corner
    // The centre stays at x = 1 and half of 4 goes to each side: 1 + 2 = 3 and 1 - 2 = -1.
    const MATH_Vector bigger{4, 4, 4};
    COL_SetZoneSize(object, 0, &bigger);
    EXPECT_FLOAT_EQ(box->min.x, 3.0f);
    EXPECT_FLOAT_EQ(box->max.x, -1.0f);
    // The definition's sphere is not the object's own: left alone.
    COL_SetZoneSize(object, 1, &bigger);
    EXPECT_FLOAT_EQ(COL_GetZoneSize(object, 1), 3.0f);
    MATH_Vector centre{};
    COL_GetZoneCentre(object, 0, &centre);
    // The centre is reported in world space: the object's 10 plus the local 1.
    EXPECT_FLOAT_EQ(centre.x, 11.0f);
    EXPECT_FLOAT_EQ(centre.z, 3.0f);
    COL_GetZoneCentre(object, 1, &centre);
    EXPECT_FLOAT_EQ(centre.x, 11.0f);
    EXPECT_FLOAT_EQ(centre.y, 1.0f);
    // Setting, unlike getting, works in the object's own space: the corners land at 5 + 2 and 5 -
    // 2, without the object's 10.
    const MATH_Vector to{5, 5, 5};
    COL_SetZoneCentre(object, 0, &to);
    EXPECT_FLOAT_EQ(box->min.x, 7.0f);
    EXPECT_FLOAT_EQ(box->max.x, 3.0f);
    // The definition's sphere refuses a new centre just as it refused a new size, so y stays 1.
    COL_SetZoneCentre(object, 1, &to);
    COL_GetZoneCentre(object, 1, &centre);
    EXPECT_FLOAT_EQ(centre.y, 1.0f);
    // Without zones: nothing, no zone size.
    OBJ_GameObject* plain = scene.Add({}, Placement({0, 0, 0}), 1);
    EXPECT_FLOAT_EQ(COL_GetZoneSize(plain, 0), 0.0f);
    // Nothing to compare here: the call only has to return for an object without zones.
    COL_SetZoneSize(plain, 0, &size);
}

} // namespace zones_test
