// Zone and volume membership: strictness, queryable and selected zones, the scale bit, swapping.
#include "engine/collision/zonequeries.h"

#include "engine/base/matrix.h"
#include "engine/collision/colset.h"
#include "engine/collision/intersect.h"
#include "engine/collision/reports.h"
#include "tests/engine/collision/collision_world.h"

#include <gtest/gtest.h>

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <bit>

namespace zonequeries_test
{
// Each test gets its own scene, and objects added in a loop stay in it until the test ends. The
// pair queries name both objects, so leftovers do not disturb them; the collecting queries do see
// everything added before.
struct ZoneScene : testing::Test
{
    // An owner at the origin with zone id 0 queryable: a sphere of radius 1, or the box -1..1.
    OBJ_GameObject* Owner(bool box, float scale = 1.0f)
    {
        OBJ_GameObject* owner = scene.AddMover({0, 0, 0}, 1.0f);
        owner->matrices[0] = Placement({0, 0, 0}, 0.0f, scale);
        COL_Zone* zone = COL_GetZoneSet(owner)->slots[0];
        // Without this flag a zone contains nothing, whatever its shape.
        zone->flags |= COL_ZF_QUERYABLE;
        if (box)
        {
            // The shape pointer is untyped and is read according to kind, so both have to change
            // together. The old shape is freed first, and its replacement comes from the default
            // allocator.
            zone->kind = COL_ZONE_BOX;
            MEM_Free(zone->shape);
            auto* shape = static_cast<COL_AxisBox*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_AxisBox)));
            *shape = {{1, 1, 1}, {-1, -1, -1}};
            zone->shape = shape;
        }
        return owner;
    }

    OBJ_GameObject* At(const MATH_Vector& p)
    {
        OBJ_GameObject* object = scene.Add({}, Placement(p), 0.1f);
        return object;
    }

    CollisionWorld scene;
};

TEST_F(ZoneScene, ComparisonsAreStrict)
{
    struct Row
    {
        bool box;
        MATH_Vector point;
        int inside;
    };
    // Points on the surface count as outside for both shapes. The sphere row at (0.5, 0.5, 0) is
    // 0.71 from the centre, inside radius 1.
    for (const Row& row : {Row{true, {0.5f, 0, 0}, 1}, Row{true, {1, 0, 0}, 0}, Row{true, {0, 0, -1}, 0},
                           Row{false, {0.5f, 0.5f, 0}, 1}, Row{false, {1, 0, 0}, 0}, Row{false, {0, 0, 1.2f}, 0}})
    {
        OBJ_GameObject* owner = Owner(row.box);
        OBJ_GameObject* tested = At(row.point);
        EXPECT_EQ(COL_ObjectPositionInZone(owner, 0, tested, 0), row.inside) << row.box << " " << row.point.x;
        // With the last argument 1 the roles are exchanged: the second object supplies the zone
        // and the first one the position.
        EXPECT_EQ(COL_ObjectPositionInZone(tested, 0, owner, 1), row.inside) << "swapped";
    }
    OBJ_GameObject* flat = Owner(true);
    // The member named min holds the first corner, (1, 1, 1) here, so -1 gives both corners the
    // same z. The box then has no depth, and a strict test finds no point inside it.
    static_cast<COL_AxisBox*>(COL_GetZoneSet(flat)->slots[0]->shape)->min.z = -1.0f;
    EXPECT_EQ(COL_ObjectPositionInZone(flat, 0, At({0, 0, -1}), 0), 0) << "degenerate box";
}

TEST_F(ZoneScene, OnlyQueryableSelectedZonesContain)
{
    OBJ_GameObject* owner = Owner(false);
    OBJ_GameObject* tested = At({0.2f, 0, 0});
    EXPECT_EQ(COL_ObjectCentreInZone(owner, 0, tested, 0), 1);
    // Each condition is broken alone and restored before the next one, so every 0 has a single
    // cause.
    COL_GetZoneSet(owner)->slots[0]->flags &= ~COL_ZF_QUERYABLE;
    EXPECT_EQ(COL_ObjectCentreInZone(owner, 0, tested, 0), 0);
    COL_GetZoneSet(owner)->slots[0]->flags |= COL_ZF_QUERYABLE;
    // 0xFFFE clears bit 0, which deselects the zone with id 0.
    COL_GetZoneSet(owner)->zoneMask = 0xFFFE;
    EXPECT_EQ(COL_ObjectCentreInZone(owner, 0, tested, 0), 0);
    COL_GetZoneSet(owner)->zoneMask = 0xFFFF;
    tested->secondFlags &= ~0x1u;
    EXPECT_EQ(COL_ObjectCentreInZone(owner, 0, tested, 0), 0) << "inactive";
}

TEST_F(ZoneScene, TheScaleBitOfABoxZone)
{
    for (const bool keepScale : {false, true})
    {
        OBJ_GameObject* owner = Owner(true, 2.0f);
        if (keepScale)
        {
            // With this flag set the box follows the owner's scale: 2 times 1 reaches past 1.5, so
            // the point is inside. Without it the box stays at -1..1 and the same point is
            // outside, so read the flag by this effect and not by its name.
            COL_GetZoneSet(owner)->slots[0]->flags |= COL_ZF_NO_SCALE;
        }
        EXPECT_EQ(COL_ObjectPositionInZone(owner, 0, At({1.5f, 0, 0}), 0), keepScale ? 1 : 0);
    }
    OBJ_GameObject* sphere = Owner(false, 2.0f);
    MATH_Vector centre, radius;
    // The result 0 for a sphere does not mean failure: the radius is still filled in, 1 times the
    // scale 2.
    EXPECT_EQ(COL_ZoneWorldBounds(COL_GetZoneSet(sphere)->slots[0], sphere, &centre, &radius), 0);
    EXPECT_FLOAT_EQ(radius.x, 2.0f);
}

TEST_F(ZoneScene, VolumesAndNearPoints)
{
    OBJ_GameObject* big = At({0, 0, 0});
    big->volume->min = {-2, -2, -2};
    big->volume->max = {2, 2, 2};
    OBJ_GameObject* small = At({1, 0, 0});
    EXPECT_EQ(COL_IsObjectInVolume(big, small, 0), 1) << "small's position in big's volume";
    EXPECT_EQ(COL_IsObjectInVolume(big, small, 1), 0) << "big's position in small's volume";
    const MATH_Vector face{2, 0, 0};
    EXPECT_EQ(COL_PointInBoundingVolume(big, &face), 0);
    small->volume->min = {0, 0, 0};
    // All bits set in max.z mark the volume as a sphere whose radius is max.x. That pattern is a
    // NaN, so it has to be made and recognised by its bits, not by a float comparison.
    small->volume->max = {0.5f, 0, std::bit_cast<float>(0xFFFFFFFFu)};
    const MATH_Vector near{1.4f, 0, 0};
    const MATH_Vector onRadius{1.5f, 0, 0};
    EXPECT_EQ(COL_PointInBoundingVolume(small, &near), 1);
    EXPECT_EQ(COL_PointInBoundingVolume(small, &onRadius), 0);
    const MATH_Vector point{0.9f, 0, 0};
    // The point is 0.1 from small and 0.9 from big, so a reach of 0.5 finds only small and a reach
    // of 0.05 finds neither.
    EXPECT_EQ(COL_FindObjectNearPoint(scene.world, &point, 0.5f, 0, 0xFFFFFFFF, 0), small);
    EXPECT_EQ(COL_FindObjectNearPoint(scene.world, &point, 0.05f, 0, 0xFFFFFFFF, 0), nullptr);
}

TEST_F(ZoneScene, CollectObjectsInZoneByModeFamily)
{
    OBJ_GameObject* o = Owner(false);
    o->identityFlags |= 0x400;
    o->secondFlags &= ~0x80u;
    OBJ_GameObject* near = At({0.5f, 0, 0});
    At({5, 0, 0});
    OBJ_GameObject* zoned = Owner(false);
    // Two zones of radius 1 meet below a distance of 2; at (1.5, 0, 3) the distance is about 3.35.
    zoned->matrices[0] = Placement({1.5f, 0, 3});
    zoned->identityFlags |= 0x400;
    WOR_Table_Push(&scene.world->zoneSetB, zoned);
    for (OBJ_GameObject* object : {near, zoned})
    {
        object->secondFlags |= 0x40000;
    }
    OBJ_GameObject* plain = At({0, 0, 0});
    plain->volume->min = {-1, -1, -1};
    plain->volume->max = {1, 1, 1};
    struct Row
    {
        OBJ_GameObject* object;
        std::uint32_t mode;
        std::uint32_t capacity;
        int count;
    };
    const Row rows[] = {
        {o, 0, 4, 0},       // the zone owner is 3 above: zones apart
        {o, 251, 4, 2},     // near's and plain's positions in O's zone
        {o, 253, 4, 2},     // the same in O's volume
        {plain, 253, 4, 2}, // near and O in plain's volume: no zones needed
        {plain, 255, 4, 0}, // a zone needed
        {o, 255, 4, 2},     // O's zone against near's and plain's volumes
        {o, 255, 1, 1},     // stops at the capacity
    };
    // The object asking is not counted itself: plain's own position lies in its volume, yet only
    // near and O are collected.
    for (const Row& row : rows)
    {
        OBJ_GameObject* out[4] = {};
        EXPECT_EQ(COL_CollectObjectsInZone(row.object, 0, 0xFFFFFFFF, 0, 0, scene.world, out, row.capacity, row.mode),
                  row.count)
            << row.mode;
    }
    // Brought down to O's height the centres are 1.5 apart, less than the radii's sum of 2, so the
    // zones now overlap.
    zoned->matrices[0] = Placement({1.5f, 0, 0});
    OBJ_GameObject* out[4] = {};
    EXPECT_EQ(COL_CollectObjectsInZone(o, 0, 0xFFFFFFFF, 0, 0, scene.world, out, 4, 0), 1) << "zone against zone";
    EXPECT_EQ(out[0], zoned);
}

TEST_F(ZoneScene, QuadsAndSweptSegments)
{
    OBJ_GameObject* sphere = Owner(false);
    // p1 = p2: only the segment p1-p4 counts, though the triangle p3 p1 p4 covers the sphere.
    const MATH_Vector a{-2, 0, 3}, b{2, 0, 3}, below{0, 0, -3};
    EXPECT_EQ(COL_ZoneMetByQuad(&a, &a, &below, &b, sphere, 0), 0);
    // The same degenerate quad at height 0.5 passes 0.5 from the centre, within radius 1.
    const MATH_Vector c{-2, 0, 0.5f}, d{2, 0, 0.5f};
    EXPECT_EQ(COL_ZoneMetByQuad(&c, &c, &below, &d, sphere, 0), 1);
    // The corners come as two rows, so p4 lies opposite p1. All four edges pass 2 from the centre,
    // beyond the radius, so the hit comes from the quad's interior.
    const MATH_Vector e{-2, -2, 0}, f{2, -2, 0}, g{-2, 2, 0}, h{2, 2, 0};
    EXPECT_EQ(COL_ZoneMetByQuad(&e, &f, &g, &h, sphere, 0), 1);

    OBJ_GameObject* box = Owner(true);
    box->matrices[0] = Placement({10, 0, 0});
    // The box now spans x from 9 to 11, and the quad ends at 2.
    EXPECT_EQ(COL_ZoneMetByQuad(&e, &f, &g, &h, box, 0), 0);

    // A segment carried from x = 8 to x = 12 sweeps through the box zone at x = 10.
    OBJ_GameObject* mover = Owner(false);
    mover->identityFlags |= 0x400;
    mover->matrices[0] = Placement({12, 0, 0});
    *COL_GetZoneSet(mover)->previous = Placement({8, 0, 0});
    box->identityFlags |= 0x400;
    WOR_Table_Push(&scene.world->zoneSetB, box);
    // These ends are in the mover's own space. Carried by its previous and current matrices they
    // span x from 8 to 12, and neither end position touches the box at 9 to 11: only the sweep
    // between them does.
    const MATH_Vector top{0, 0, 0.5f}, bottom{0, 0, -0.5f};
    EXPECT_EQ(COL_ZoneMetBySweptSegment(mover, &top, &bottom, box, 0), 1);
    OBJ_GameObject* out[2] = {};
    EXPECT_EQ(COL_CollectObjectsOnSweptSegment(scene.world, mover, &top, &bottom, 0, 0, 0xFFFFFFFF, 0, out, 2), 1u);
    EXPECT_EQ(out[0], box);
    // A capacity of 0 collects nothing, though the same sweep has just found the box.
    EXPECT_EQ(COL_CollectObjectsOnSweptSegment(scene.world, mover, &top, &bottom, 0, 0, 0xFFFFFFFF, 0, out, 0), 0u);
}

} // namespace zonequeries_test
