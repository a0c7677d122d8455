// The ray natives: the kind table with its material filters, the stand-in of the material mask for casters
// without a zone set, the pass-through list, the free-direction search, and what a frame of report, zone,
// ray and edge natives allocates (nothing).
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"

#include "engine/base/memlist.h"
#include "engine/base/vec3.h"
#include "engine/collision/raycast.h"
#include "engine/collision/reports.h"
#include "engine/world/objparts.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/collision_fixture.h"
#include "tests/support/counting_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace aicolrays_test
{
constexpr std::int32_t kAll = -1;
// Material ids whose flags (id << 8) are 0x1000, 0x200000 and 0x100.
constexpr std::uint32_t kFlag1000 = 0x10;
constexpr std::uint32_t kFlag200000 = 0x2000;
// Shifted by 8 this is 0x100, the same bit that RayScene puts into the zone set's mask B.
constexpr std::uint32_t kMaskBit = 0x1;

struct RayScene
{
    // A mesh wall across x = 5 facing the origin whose face group has the material of the id; the caster at
    // the origin, with or without a zone set whose mask B is 0x100, is listed with the wall for the
    // neighbour casts.
    RayScene(std::uint32_t materialId, bool casterZones)
    {
        // The corner order decides which way the wall faces. For triangle 0, 1, 2 the sides (0, 0,
        // 10) and (0, 10, 10) have the cross product (-100, 0, 0), which points back to the
        // origin.
        COL_Element* element =
            MakeMeshElement({{5, -5, -5}, {5, -5, 5}, {5, 5, 5}, {5, 5, -5}}, {{{0, 1, 2}, {0, 2, 3}}});
        // The cast holds because the element was just made as a mesh. The id goes into the face
        // group and into the element's table, and both must name the same material.
        static_cast<COL_Mesh*>(element->shape)->groups[0].materialId = materialId;
        AttachTable(element, {materialId});
        wall = scene.Add({element}, Placement({0, 0, 0}), 6.0f);
        wall->secondFlags |= OBJ_SF_PAIR_LIST;
        OBJ_CreatePairList(wall);
        if (casterZones)
        {
            caster = scene.AddMover({0, 0, 0}, 0.5f);
            COL_GetZoneSet(caster)->materialMask = 0x100;
        }
        else
        {
            // A plain object gets its pair list by hand here, as the wall did above.
            caster = scene.Add({}, Placement({0, 0, 0}), 0.5f);
            caster->secondFlags |= OBJ_SF_PAIR_LIST;
            OBJ_CreatePairList(caster);
        }
        // Linking comes last, when the caster exists on either branch and the wall has its list.
        Link(caster, wall);
    }

    CollisionWorld scene;
    OBJ_GameObject* wall;
    OBJ_GameObject* caster;
};

TEST(RayNatives, TheKindSelectsTheMaterialFilters)
{
    struct Row
    {
        std::uint32_t material;
        bool casterZones;
        // Indexed directly by the kind passed to the cast.
        bool hits[6]; // kinds 0 to 5
    };
    // Material 0x1000 stops only kind 3, and 0x200000 stops kinds 1 to 3. The 0x100 material stops
    // kinds 1 to 5 while the caster has no zones; with mask B set, kinds 1, 3 and 4 drop it and 2
    // and 5 still hit. Kind 0 misses in every row because it casts at what is displayed, and
    // RayScene does not put the wall in the display order.
    for (const Row& row : {Row{kFlag1000, false, {false, false, false, true, false, false}},
                           Row{kFlag200000, false, {false, true, true, true, false, false}},
                           Row{kMaskBit, false, {false, true, true, true, true, true}},
                           Row{kMaskBit, true, {false, false, true, false, false, true}}})
    {
        for (int kind = 0; kind < 6; ++kind)
        {
            SCOPED_TRACE(testing::Message() << row.material << " zones " << row.casterZones << " kind " << kind);
            // A new scene for each kind keeps the hit record of one cast from satisfying the
            // checks of the next.
            RayScene s(row.material, row.casterZones);
            OBJ_GameObject* hit = AI_Col_RayCast(s.caster, {0, 0, 0}, {10, 0, 0}, kAll, 0, 0, kind);
            EXPECT_EQ(hit, row.hits[kind] ? s.wall : nullptr);
            if (hit)
            {
                MATH_Vector point{};
                AI_Col_GetLastHitPoint(nullptr, &point);
                EXPECT_FLOAT_EQ(point.x, 5.0f);
            }
            // Direction (1, 0, 0) with length 10 describes the same ray as the end point (10, 0,
            // 0), so both forms must agree, misses included.
            EXPECT_EQ(AI_Col_RayCastDirLength(s.caster, {0, 0, 0}, {1, 0, 0}, 10.0f, kAll, 0, 0, kind), hit);
        }
    }
}

TEST(RayNatives, TheMaterialMaskStandsInForCastersWithoutZones)
{
    RayScene plain(kMaskBit, false);
    EXPECT_EQ(AI_Col_RayCastFiltered(plain.caster, {0, 0, 0}, {10, 0, 0}, kAll, 0, 0, 1, 0, nullptr), plain.wall);
    // The wall's material flag is 0x100, so passing that mask filters it out just as mask B of a
    // zone set would. With mask 0 above, nothing is filtered.
    EXPECT_EQ(AI_Col_RayCastFiltered(plain.caster, {0, 0, 0}, {10, 0, 0}, kAll, 0, 0, 1, 0x100, nullptr), nullptr);
    EXPECT_EQ(AI_Col_RayCastFiltered(plain.caster, {0, 0, 0}, {10, 0, 0}, kAll, 0, 0, 2, 0x100, nullptr), plain.wall)
        << "kind 2 does not filter by mask B";
    EXPECT_EQ(AI_Col_RayCastFiltered(plain.caster, {0, 0, 0}, {10, 0, 0}, kAll, 0, 0, 1, 0, plain.wall), nullptr)
        << "the excluded object";
}

TEST(RayNatives, OtherKindsAndNullRaysCastNothing)
{
    RayScene s(kMaskBit, false);
    // Values that no cast at the wall would leave: it would put the point at x = 5. If they
    // survive, the record was not written at all.
    s.scene.world->rayHit.point = {7, 7, 7};
    s.scene.world->rayHit.passThroughCount = 3;
    // The first values on either side of the valid range 0 to 5.
    for (int kind : {6, -1})
    {
        EXPECT_EQ(AI_Col_RayCast(s.caster, {0, 0, 0}, {10, 0, 0}, kAll, 0, 0, kind), nullptr);
    }
    // Start and end coincide, so the ray has no direction, and it is turned away although kind 1
    // is valid.
    EXPECT_EQ(AI_Col_RayCast(s.caster, {0, 0, 0}, {0, 0, 0}, kAll, 0, 0, 1), nullptr);
    EXPECT_EQ(AI_Col_RayCastBoundsVector(s.caster, {0, 0, 0}, {0, 0, 0}, kAll, 0, 0), nullptr);
    EXPECT_EQ(s.scene.world->rayHit.point.x, 7.0f);
    EXPECT_EQ(s.scene.world->rayHit.passThroughCount, 3) << "the record is untouched";
}

TEST(RayNatives, PassThroughObjectsAreListedInFrontOfTheWall)
{
    RayScene s(kMaskBit, false);
    // The ghost fills x from 1.5 to 2.5 and so lies wholly in front of the wall at x = 5.
    OBJ_GameObject* ghost = s.scene.Add({MakeBoxElement({-0.5f, -1, -1}, {0.5f, 1, 1})}, Placement({2, 0, 0}), 2.0f);
    ghost->secondFlags |= COL_SF_PASS_THROUGH;
    // The flagged object does not end the ray. The wall is still returned, and the ghost appears
    // only in the pass-through list.
    EXPECT_EQ(AI_Col_RayCast(s.caster, {0, 0, 0}, {10, 0, 0}, kAll, 0, 0, 1), s.wall);
    EXPECT_EQ(s.scene.world->rayHit.passThroughCount, 1);
    EXPECT_EQ(s.scene.world->rayHit.passThrough[0], ghost);

    // Kind 0 casts at what is displayed: the ghost is no obstacle and is not listed.
    EXPECT_EQ(AI_Col_RayCast(s.caster, {0, 0, 0}, {10, 0, 0}, kAll, 0, 0, 0), nullptr);
    // A cast that really runs starts the list afresh even when it hits nothing, unlike the refused
    // casts, which leave the old count standing.
    EXPECT_EQ(s.scene.world->rayHit.passThroughCount, 0);
}

TEST(RayNatives, TheSeventeenthPassThroughObjectTakesTheLastPlace)
{
    RayScene s(kMaskBit, false);
    OBJ_GameObject* ghosts[17];
    for (int i = 0; i < 17; ++i)
    {
        // The centres run from 0.5 to 4.5 in steps of 0.25 and each slab is 0.1 thick, so all
        // seventeen are separate and in front of the wall.
        ghosts[i] = s.scene.Add({MakeBoxElement({-0.05f, -1, -1}, {0.05f, 1, 1})},
                                Placement({0.5f + 0.25f * static_cast<float>(i), 0, 0}), 0.2f);
        ghosts[i]->secondFlags |= COL_SF_PASS_THROUGH;
    }
    EXPECT_EQ(AI_Col_RayCast(s.caster, {0, 0, 0}, {10, 0, 0}, kAll, 0, 0, 1), s.wall);
    const COL_RayHit& hit = s.scene.world->rayHit;
    // The count stops at the size of the list, one below the number of ghosts crossed.
    ASSERT_EQ(hit.passThroughCount, 16);
    std::vector<OBJ_GameObject*> listed(hit.passThrough, hit.passThrough + 16);
    // Sorted by address because the test does not depend on the order of listing, and std::unique
    // only finds neighbouring duplicates.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(std::unique(listed.begin(), listed.end()), listed.end()) << "no object listed twice";
    int missing = 0;
    for (OBJ_GameObject* ghost : ghosts)
    {
        // The comparison adds 1 for each ghost that is not listed.
        missing += std::find(listed.begin(), listed.end(), ghost) == listed.end();
    }
    EXPECT_EQ(missing, 1) << "one of the seventeen was overwritten in the last place";
}

TEST(RayNatives, AFreeDirectionIsTakenAtOnce)
{
    CollisionWorld scene;
    OBJ_GameObject* me = scene.Add({}, Placement({0, 0, 0}), 0.5f);
    // 0x20 is a leftover result bit that the search must clear, while 0x1 is not one of its bits
    // and must survive. The expected 0x10 | 0x1 shows both.
    std::int32_t flags = 0x20 | 0x1;
    MATH_Vector out{};
    const MATH_Vector start{0.25f, 0.75f, 1.25f};
    const MATH_Vector direction{0, 3, 0};
    AI_Col_FindFreeDirection(me, scene.world, &start, &direction, kAll, 0, 0, 0, &flags, &out);
    // The result is a displacement with the length of the given direction, not a target position,
    // which would have y = 3.75.
    EXPECT_FLOAT_EQ(out.y, 3.0f);
    EXPECT_EQ(flags, 0x10 | 0x1);

    const MATH_Vector zero{};
    // The flags still hold 0x10 from the call above, so this also shows that an old success is
    // withdrawn. The output is zeroed rather than left at the earlier direction.
    AI_Col_FindFreeDirection(me, scene.world, &start, &zero, kAll, 0, 0, 0, &flags, &out);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(flags, 0x1) << "nothing to search: both flags cleared";
}

// An animated object whose one box primitive blocks the visual casts of the free-direction search.
OBJ_GameObject* AddBlocker(CollisionWorld& scene, const MATH_Vector& min, const MATH_Vector& max)
{
    COL_Element* box = MakeBoxElement(min, max, 4);
    AttachTable(box, {4});
    OBJ_GameObject* blocker = scene.Add({box}, Placement({0, 0, 0}), 50.0f, 0x1000 | 0x2);
    // The visual casts go by the display order, so without this insertion the box would not block
    // them. The order only borrows the object.
    MEM_List_Insert(&scene.world->displayOrder, blocker);
    return blocker;
}

TEST(RayNatives, TheFreeDirectionSearchFallsBackWhenTheWayFromTheObjectIsBlocked)
{
    const MATH_Vector start{0, 0, 0};
    const MATH_Vector direction{0, 3, 0};
    MATH_Vector out{};
    {
        SCOPED_TRACE("every candidate free from the start, none reachable from the object");
        CollisionWorld scene;
        OBJ_GameObject* me = scene.Add({}, Placement({-10, 0, 0}), 0.5f);
        // The slab lies between the object at x = -10 and the start at the origin. Candidates have
        // length 3 and get no farther than x = -3, so none of them touches it, yet every way from
        // the object to one of them is cut off.
        AddBlocker(scene, {-6, -20, -5}, {-5, 20, 5});
        std::int32_t flags = 0x1;
        AI_Col_FindFreeDirection(me, scene.world, &start, &direction, kAll, 0, 0, 0, &flags, &out);
        EXPECT_FLOAT_EQ(out.x, 0.0f);
        EXPECT_FLOAT_EQ(out.y, 3.0f) << "the first free candidate";
        // 0x10 says that a free candidate was found and 0x20 that it could not be reached from the
        // object. A caller that needs a reachable direction must look at both.
        EXPECT_EQ(flags, 0x10 | 0x20 | 0x1);
    }
    {
        SCOPED_TRACE("no candidate free");
        CollisionWorld scene;
        OBJ_GameObject* me = scene.Add({}, Placement({0, 0, 0}), 0.5f);
        // Six slabs close off a cube around the start, with inner faces 1.5 away. Its inner
        // corners are about 2.6 from the centre, so a candidate of length 3 must meet a slab
        // whatever its direction.
        for (int axis = 0; axis < 3; ++axis)
        {
            for (float side : {-1.0f, 1.0f})
            {
                // Each slab spans the full cube and is then narrowed on one axis to 1.5 to 2, or
                // to -2 to -1.5 on the other side. Indexing from x relies on the three floats
                // lying next to each other.
                MATH_Vector min{-3, -3, -3}, max{3, 3, 3};
                (&min.x)[axis] = side > 0 ? 1.5f : -2.0f;
                (&max.x)[axis] = side > 0 ? 2.0f : -1.5f;
                AddBlocker(scene, min, max);
            }
        }
        // Both result bits start set, so the expected 0x1 proves that a failed search clears them.
        std::int32_t flags = 0x10 | 0x20 | 0x1;
        AI_Col_FindFreeDirection(me, scene.world, &start, &direction, kAll, 0, 0, 0, &flags, &out);
        // The angle is a quarter turn less 0.1. The rotated vector is normalised and scaled by 3
        // below, because the output keeps the length of the direction even when no candidate was
        // free.
        MATH_Vector last = AI_Col_RotateAboutAxis({1, 0, 0}, {0, 1, 0}, 1.4707963f);
        const float length = MATH_Vec3Length(&last);
        EXPECT_NEAR(out.x, 3.0f * last.x / length, 1e-5f) << "the last candidate";
        EXPECT_NEAR(out.z, 3.0f * last.z / length, 1e-5f);
        EXPECT_EQ(flags, 0x1);
    }
}

TEST(RayNatives, TheFreeDirectionSearchCastsFromTheStartSnappedToTenthsTiesToEven)
{
    // A thin post in the path of a cast from (0.2, 0.8, 1.2) but beside one from (0.25, 0.75, 1.25).
    CollisionWorld scene;
    OBJ_GameObject* me = scene.Add({}, Placement({0, 0, 0}), 0.5f);
    // The start snaps to (0.2, 0.8, 1.2), since 2.5, 7.5 and 12.5 tenths go to the even 2, 8 and
    // 12. The cast along y then runs through the post. Rounding halves up would give x = 0.3 and z
    // = 1.3 and miss it, as would no snapping at all.
    AddBlocker(scene, {0.17f, 2.0f, 1.1f}, {0.22f, 2.5f, 1.22f});
    const MATH_Vector start{0.25f, 0.75f, 1.25f};
    const MATH_Vector direction{0, 3, 0};
    std::int32_t flags = 0;
    MATH_Vector out{};
    AI_Col_FindFreeDirection(me, scene.world, &start, &direction, kAll, 0, 0, 0, &flags, &out);
    EXPECT_EQ(flags & 0x10, 0x10);
    EXPECT_GT(std::fabs(out.x), 1.0f) << "the straight way was blocked: a turned candidate";
}

TEST(RayNatives, RotationAboutAnAxis)
{
    // A positive angle turns x towards y about the z axis. Angles are in radians.
    const MATH_Vector turned = AI_Col_RotateAboutAxis({1, 0, 0}, {0, 0, 1}, 1.5707964f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
}

TEST(CollisionNatives, AFrameOfQueriesAllocatesNothing)
{
    // The caster needs its zone set here, since the zone natives below work on it.
    RayScene s(kMaskBit, true);
    // Written straight into the report array, so that the report natives find something and run
    // their full paths instead of returning early.
    s.scene.world->reports[0] = {s.caster, s.wall, {4.5f, 0, 0}, {}, {-1, 0, 0}, nullptr, 0x81, -1, -1, 0};
    s.scene.world->reportCount = 1;
    std::uint32_t objects[1 + 8] = {8};
    MATH_Vector vectors[1 + 8];
    // Created only after the scene and the arrays, so that their allocations are not counted.
    CountingAllocator counting;
    for (int frame = 0; frame < 3; ++frame)
    {
        MATH_Vector v;
        std::int32_t index;
        AI_Col_HasReport(s.caster, 0x1);
        AI_Col_GetReportNormal(s.caster, 0x1, &v);
        AI_Col_GetReportPoint(s.caster, 0x1, &v);
        // v is not initialised in the loop; the report natives above fill it before it serves as
        // the direction here.
        AI_Col_FindReportAgainstDir(s.caster, &v, 0.0f, &index);
        AI_Col_CollectReportObjects(s.caster, {objects + 1, 8}, 8, 0x1);
        AI_Col_CollectReportNormals(s.caster, {vectors + 1, 2}, 0x1);
        AI_Col_SumReportNormals(s.caster, 0x1, &v);
        AI_Col_GetZoneWorldCenter(s.caster, 0, &v);
        AI_Col_ChangeZoneMaskA(s.caster, 1, 0);
        AI_Col_RayCast(s.caster, {0, 0, 0}, {10, 0, 0}, kAll, 0, 0, 2);
        AI_Col_RayCastFiltered(s.caster, {0, 0, 0}, {10, 0, 0}, kAll, 0, 0, 2, 0, nullptr);
        AI_Col_QuerySphere(s.caster, 0, {5, 0, 0}, 1.0f);
        // Reads slot 0, which the sphere query just before has filled.
        AI_Col_FindNearestQueryHit(0, {5, 0, 0}, 0, 0);
    }
    EXPECT_EQ(counting.Calls(), 0);
}

} // namespace aicolrays_test
