// The zone natives over a mover's zone set: the mask change rule, resizing and moving under the resize
// mask, the getters' none values for unmapped and out-of-range ids, the world centre.
#include "engine/ai/natives/aicolzones.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/collision/colpass.h"
#include "engine/collision/colset.h"
#include "engine/collision/intersect.h"
#include "engine/collision/reports.h"
#include "tests/engine/collision/collision_world.h"

#include "tests/support/vector_expect.h"

#include <gtest/gtest.h>

namespace aicolzones_test
{
struct ZoneNatives : testing::Test
{
    // A mover whose zone 0 is the box (-1, -1, 0)-(1, 1, 2) (maximum corner first), or its sphere of
    // radius 1 around the origin.
    OBJ_GameObject* Mover(bool box)
    {
        OBJ_GameObject* mover = scene.AddMover({0, 0, 0}, 1.0f);
        if (box)
        {
            COL_Zone* zone = COL_GetZoneSet(mover)->slots[0];
            // kind says how shape is read, so both change together; the sphere's block is freed
            // before its pointer is overwritten.
            zone->kind = COL_ZONE_BOX;
            MEM_Free(zone->shape);
            auto* shape = static_cast<COL_AxisBox*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_AxisBox)));
            *shape = {{1, 1, 2}, {-1, -1, 0}};
            zone->shape = shape;
        }
        return mover;
    }

    static MATH_Vector Min(OBJ_GameObject* object, int id)
    {
        // The 9s show whether the getter wrote at all, which the zero results below rely on.
        MATH_Vector v{9, 9, 9};
        AI_Col_GetZoneBoxMin(object, id, &v);
        return v;
    }

    static MATH_Vector Max(OBJ_GameObject* object, int id)
    {
        MATH_Vector v{9, 9, 9};
        AI_Col_GetZoneBoxMax(object, id, &v);
        return v;
    }

    CollisionWorld scene;
};

TEST_F(ZoneNatives, AChangeClearsThenSetsAtTheFieldsWidth)
{
    OBJ_GameObject* mover = Mover(false);
    COL_ZoneSet* set = COL_GetZoneSet(mover);
    set->zoneMask = 0;
    // Clearing comes first, so a bit named in both arguments ends up set: the second argument sets
    // and the third clears.
    AI_Col_ChangeZoneMaskA(mover, 0x4, 0x4);
    EXPECT_EQ(AI_Col_GetZoneMaskA(mover), 0x4);
    // 0x4 is cleared, 0x10003 is set, and bit 16 is lost in the 16-bit field, which leaves 0x3.
    AI_Col_ChangeZoneMaskA(mover, 0x10003, 0x4);
    EXPECT_EQ(AI_Col_GetZoneMaskA(mover), 0x3) << "16 bits";
    AI_Col_ChangeZoneMaskB(mover, 0x30, 0);
    AI_Col_ChangeZoneMaskB(mover, 0, 0x10);
    EXPECT_EQ(AI_Col_GetZoneMaskB(mover), 0x20);
    // The setter replaces the whole mask, so the 0x20 from before is gone too.
    AI_Col_SetZoneMaskB(mover, 0x12345);
    EXPECT_EQ(AI_Col_GetZoneMaskB(mover), 0x2345);

    OBJ_GameObject* solid = scene.Add({MakeBoxElement({-1, -1, -1}, {1, 1, 1})}, Placement({5, 0, 0}));
    COL_GetCollisionSet(solid)->activeMask = 0xFF;
    // 0xFF without 0x3 is 0xFC; 0x100 does not fit the 8-bit field and drops out.
    AI_Col_ChangeGeometryFlags(solid, 0x100, 0x3);
    EXPECT_EQ(AI_Col_GetGeometryFlags(solid), 0xFC) << "8 bits";
    EXPECT_EQ(AI_Col_GetGeometryFlags(mover), 0) << "no identity 0x100";
}

TEST_F(ZoneNatives, ResizingFollowsTheResizeMask)
{
    OBJ_GameObject* mover = Mover(true);
    // The argument is the full size about the unchanged centre (0, 0, 1): a width of 4 runs from
    // -2 to 2, and z stays 0 to 2.
    AI_Col_SetZoneSize(mover, 0, {4, 2, 2});
    ExpectVectorEq(Min(mover, 0), {-2, -1, 0});
    ExpectVectorEq(Max(mover, 0), {2, 1, 2});
    EXPECT_FLOAT_EQ(AI_Col_GetZoneSize(mover, 0), 4.0f);

    // Bit n of ownMask lets zone n be resized and moved. With bit 0 clear both setters leave the
    // zone as it was.
    COL_GetZoneSet(mover)->ownMask = 0;
    AI_Col_SetZoneSize(mover, 0, {8, 8, 8});
    AI_Col_SetZoneCenter(mover, 0, {5, 5, 5});
    EXPECT_FLOAT_EQ(AI_Col_GetZoneSize(mover, 0), 4.0f) << "the index bit is clear";
    ExpectVectorEq(Min(mover, 0), {-2, -1, 0});
}

TEST_F(ZoneNatives, TheWorldCentreGoesThroughTheMatrix)
{
    OBJ_GameObject* mover = Mover(false);
    static_cast<COL_Sphere*>(COL_GetZoneSet(mover)->slots[0]->shape)->centre = {1, 0, 0};
    // The local centre (1, 0, 0) shifted by the translation (10, 0, 0) gives (11, 0, 0).
    mover->matrices[0] = Placement({10, 0, 0});
    MATH_Vector centre{};
    AI_Col_GetZoneWorldCenter(mover, 0, &centre);
    ExpectVectorEq(centre, {11, 0, 0});
    // This zone is a sphere without box corners, so the corner getter gives the zero vector.
    ExpectVectorEq(Min(mover, 0), {0, 0, 0});
    EXPECT_EQ(AI_Col_GetZoneShape(mover, 0), COL_ZONE_SPHERE);
}

TEST_F(ZoneNatives, IdsThatNameNoZoneGiveNoneValues)
{
    OBJ_GameObject* mover = Mover(true);
    COL_GetZoneSet(mover)->slots[0]->user = 7;
    EXPECT_EQ(AI_Col_GetZoneUserByte(mover, 0), 7);
    // Ids 1 and 15 name empty slots; the others are out of range. 16 is the telling one, since
    // cutting it to four bits would reach the real zone 0.
    for (int id : {1, 15, -1, 16, 255, 300})
    {
        SCOPED_TRACE(id);
        // The byte getter has two none values: 0 above 15, and -1 for the empty slots and the id
        // -1.
        const int unmappedByte = id > 15 ? 0 : -1;
        EXPECT_EQ(AI_Col_GetZoneUserByte(mover, id), unmappedByte);
        EXPECT_EQ(AI_Col_HasZone(mover, id), 0);
        EXPECT_EQ(AI_Col_GetZoneShape(mover, id), 0);
        EXPECT_FLOAT_EQ(AI_Col_GetZoneSize(mover, id), 0.0f);
        ExpectVectorEq(Min(mover, id), {0, 0, 0});
        ExpectVectorEq(Max(mover, id), {0, 0, 0});
        MATH_Vector centre{9, 9, 9};
        AI_Col_GetZoneWorldCenter(mover, id, &centre);
        ExpectVectorEq(centre, {0, 0, 0});
        AI_Col_SetZoneUserByte(mover, id, 3);
        AI_Col_ChangeZoneFlag10(mover, id, true);
        AI_Col_SetZoneSize(mover, id, {9, 9, 9});
        AI_Col_SetZoneCenter(mover, id, {9, 9, 9});
    }
    const COL_Zone* zone = COL_GetZoneSet(mover)->slots[0];
    // These checks show that none of the setter calls in the loop landed on zone 0.
    EXPECT_EQ(zone->user, 7);
    EXPECT_EQ(zone->flags & 0x10, 0);
    ExpectVectorEq(Min(mover, 0), {-1, -1, 0});
    EXPECT_EQ(AI_Col_HasZone(mover, 0), 1);

    AI_Col_ChangeZoneFlag10(mover, 0, true);
    EXPECT_EQ(zone->flags & 0x10, 0x10);
    AI_Col_ChangeZoneFlag10(mover, 0, false);
    EXPECT_EQ(zone->flags & 0x10, 0);
}

TEST_F(ZoneNatives, WithoutAZoneSetNothingChanges)
{
    OBJ_GameObject* solid = scene.Add({MakeBoxElement({-1, -1, -1}, {1, 1, 1})}, Placement({5, 0, 0}));
    AI_Col_ChangeZoneMaskA(solid, 1, 0);
    AI_Col_SetZoneSetBytes(solid, 1, 2);
    EXPECT_EQ(AI_Col_GetZoneMaskA(solid), 0);
    EXPECT_EQ(AI_Col_GetZoneMaskB(solid), 0);
    // Without a zone set the byte is 0, not the -1 that an empty slot gives.
    EXPECT_EQ(AI_Col_GetZoneUserByte(solid, 0), 0);
    EXPECT_EQ(AI_Col_GetZoneSetByte7(solid), 0);
    EXPECT_EQ(AI_Col_GetFirstElementByte(solid), COL_GetCollisionSet(solid)->elements[0]->flags);

    OBJ_GameObject* mover = Mover(false);
    AI_Col_SetZoneSetBytes(mover, 0x125, 0x24);
    AI_Col_SetZoneSetSwitch(mover, 7);
    AI_Col_SetZoneSetByte7(mover, 0x107);
    const COL_ZoneSet* set = COL_GetZoneSet(mover);
    // The bytes are stored in the opposite order to the arguments and cut to 8 bits: 0x125 becomes
    // 0x25 in bytes[1].
    EXPECT_EQ(set->bytes[0], 0x24);
    EXPECT_EQ(set->bytes[1], 0x25);
    EXPECT_EQ(set->loaded, 1);
    EXPECT_EQ(AI_Col_GetZoneSetByte7(mover), 7);
}

TEST_F(ZoneNatives, TheSweepOriginMovesAndThePassParityResets)
{
    OBJ_GameObject* mover = Mover(false);
    // The parity is a global, set to a nonzero value first so that the reset shows.
    COL_PassParity = 2;
    AI_Col_SetZoneMatrixPosition(mover, {1, 2, 3});
    const float* t = COL_GetZoneSet(mover)->previous->m[3];
    EXPECT_EQ(t[0], 1.0f);
    EXPECT_EQ(t[1], 2.0f);
    EXPECT_EQ(t[2], 3.0f);
    EXPECT_EQ(COL_PassParity, 0u);
}

} // namespace aicolzones_test
