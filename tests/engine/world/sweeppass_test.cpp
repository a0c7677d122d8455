/*
 * Tests SWEEP_WorldPass, which sweeps the sphere of a fast object against the meshes it is linked
 * to, stops the object at the earliest contact and writes a report into the world. The fixture
 * supplies one projectile; a test links walls or a floor to it, runs the pass, and then reads the
 * report count, the reports and the projectile's matrix. The link and the motion fields must be in
 * place before the pass runs. An object that is not swept, or hits nothing, keeps its position and
 * adds no report, which is how the negative cases are recognised.
 */
#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/sweptspheres.h"
#include "engine/world/world.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace sweeppass_test
{
// One step covers 120 / 60 = 2 units, twenty times the radius, so a test of the end positions
// alone would jump over a wall at x = 1.
constexpr float kSpeed = 120.0f;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kRadius = 0.1f;

// A square wall in the plane x = at facing -x, as two faces of one group with the value.
COL_Element* Wall(float at, std::uint16_t value = 0)
{
    // The winding decides which side is the front: for face {0, 2, 1} the edges (0, 10, 10) and
    // (0, 10, 0) have a cross product along -x, towards the projectile. Swapping two indices would
    // turn the wall's back to it.
    COL_Element* element =
        MakeMeshElement({{at, -5, -5}, {at, 5, -5}, {at, 5, 5}, {at, -5, 5}}, {{{0, 2, 1}, {0, 3, 2}}});
    static_cast<COL_Mesh*>(element->shape)->groups[0].value = value;
    return element;
}

// A projectile at the origin flying along +x at 120 units a second: its sweep runs from x = -9 to x = 2.
class SweepPass : public testing::Test
{
protected:
    void SetUp() override
    {
        m_projectile = m_world.AddMover({0, 0, 0}, kRadius, OBJ_ID_DYNAMIC);
        DYN_DynamicsData* dynamics = m_projectile->base->dynamics;
        dynamics->flags |= SWEEP_DYN_FLAG;
        // The pass reads its motion from these two fields, velocity times step, and not from a
        // change in the object's matrix.
        dynamics->auxVector2 = {kSpeed, 0, 0};
        dynamics->auxValue2 = kStep;
        m_world.world->reportCount = 0;
    }

    // Walls sit under the identity matrix, so mesh coordinates are world coordinates and a contact
    // can be compared with the wall's x directly.
    OBJ_GameObject* AddWall(COL_Element* element)
    {
        OBJ_GameObject* wall = m_world.Add({element}, MATH_IdentityMatrix);
        Link(m_projectile, wall);
        return wall;
    }

    // The translation is in row 3 of the matrix, so m[3][0], m[3][1] and m[3][2] are x, y and z.
    float X() const { return m_projectile->matrices[0].m[3][0]; }

    CollisionWorld m_world;
    OBJ_GameObject* m_projectile = nullptr;
};

TEST_F(SweepPass, AThinWallStopsAFastProjectileAtTheContactWithOneReport)
{
    OBJ_GameObject* near = AddWall(Wall(1.0f));
    // This wall also lies within the 2 units of travel, so a pass that reported each wall, or took
    // the last one tested, would fail below.
    AddWall(Wall(1.5f));
    SWEEP_WorldPass(m_world.world);
    ASSERT_EQ(m_world.world->reportCount, 1u);
    const COL_Report& report = m_world.world->reports[0];
    EXPECT_EQ(report.object, m_projectile);
    EXPECT_EQ(report.other, near);
    EXPECT_NEAR(report.point.x, 1.0f, 1e-5f);
    EXPECT_NEAR(report.normal.x, -1.0f, 1e-5f);
    EXPECT_EQ(report.flags & (SWEEP_RF_HIT | SWEEP_RF_SWEPT | SWEEP_RF_WALL),
              SWEEP_RF_HIT | SWEEP_RF_SWEPT | SWEEP_RF_WALL);
    // The centre stops one radius short of the contact point: 1.0 - 0.1 = 0.9.
    EXPECT_NEAR(X(), 1.0f - kRadius, 1e-4f);
}

TEST_F(SweepPass, AnObjectMissingAnyConditionIsLeftAlone)
{
    struct Row
    {
        const char* name;
        void (*change)(OBJ_GameObject* object);
    };
    // Each row breaks exactly one condition and leaves the others intact, so a missing check in
    // the pass shows up under that row's name.
    const Row rows[] = {
        {"not active", [](OBJ_GameObject* o) { o->secondFlags &= ~OBJ_SF_ACTIVE; }},
        {"without a pair list", [](OBJ_GameObject* o) { o->secondFlags &= ~OBJ_SF_PAIR_LIST; }},
        {"removed", [](OBJ_GameObject* o) { o->secondFlags |= OBJ_SF_REMOVED; }},
        {"dynamics not asking", [](OBJ_GameObject* o) { o->base->dynamics->flags &= ~SWEEP_DYN_FLAG; }},
        {"zone switched off", [](OBJ_GameObject* o) { o->extended->collision->zones->zoneMask = 0; }},
        {"zone not a sphere", [](OBJ_GameObject* o) { o->extended->collision->zones->own[0].kind = COL_ZONE_BOX; }},
    };
    AddWall(Wall(1.0f));
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The dynamics, the zone set and the zone are reached through pointers, so copying the
        // object would not preserve them; each is saved by value and written back after the row.
        const OBJ_GameObject saved = *m_projectile;
        const DYN_DynamicsData dynamics = *m_projectile->base->dynamics;
        const COL_ZoneSet zones = *m_projectile->extended->collision->zones;
        const COL_Zone zone = m_projectile->extended->collision->zones->own[0];
        row.change(m_projectile);
        SWEEP_WorldPass(m_world.world);
        EXPECT_EQ(m_world.world->reportCount, 0u);
        EXPECT_FLOAT_EQ(X(), 0.0f);
        m_projectile->secondFlags = saved.secondFlags;
        *m_projectile->base->dynamics = dynamics;
        *m_projectile->extended->collision->zones = zones;
        m_projectile->extended->collision->zones->own[0] = zone;
    }
    // With everything restored the same projectile does hit the wall, which proves that the zeros
    // above came from the changed conditions and not from a setup that could never collide.
    SWEEP_WorldPass(m_world.world);
    EXPECT_EQ(m_world.world->reportCount, 1u);
}

TEST_F(SweepPass, GroupsOfSomeKindsAreSkipped)
{
    struct Row
    {
        const char* name;
        std::uint16_t value;
        std::uint8_t zoneFlags;
        std::uint32_t reports;
    };
    // The last two rows share the group value 0x10 and differ only in the zone's flags, so the
    // group is skipped through the combination of both and not through its own value alone.
    const Row rows[] = {
        {"an ordinary group", 0, 0, 1},
        {"kind 11", 11, 0, 0},
        {"kind 12", 12, 0, 0},
        {"flag 0x10 against a zone with its top bit", 0x10, 0x80, 0},
        {"flag 0x10 against an ordinary zone", 0x10, 0, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A fresh world for each row keeps a projectile moved by one hit, or a zone flag set by
        // one row, from affecting the next.
        CollisionWorld world;
        OBJ_GameObject* projectile = world.AddMover({0, 0, 0}, kRadius, OBJ_ID_DYNAMIC);
        projectile->base->dynamics->flags |= SWEEP_DYN_FLAG;
        projectile->base->dynamics->auxVector2 = {kSpeed, 0, 0};
        projectile->base->dynamics->auxValue2 = kStep;
        projectile->extended->collision->zones->own[0].flags |= row.zoneFlags;
        Link(projectile, world.Add({Wall(1.0f, row.value)}, MATH_IdentityMatrix));
        world.world->reportCount = 0;
        SWEEP_WorldPass(world.world);
        EXPECT_EQ(world.world->reportCount, row.reports);
    }
}

// The hook's lambda captures nothing, so it reaches the test's local vector through this pointer,
// which is valid only while that test runs.
std::vector<std::pair<std::uint32_t, std::uint32_t>>* g_tested = nullptr;

TEST_F(SweepPass, APartitionedMeshIsTestedOnlyInTheCellsTheSweepOverlaps)
{
    std::vector<MATH_Vector> vertices;
    std::vector<FixtureFace> faces;
    MakeGrid(13, 40.0f, &vertices, &faces); // 338 faces, split into cells
    OBJ_GameObject* floor = m_world.Add({MakeMeshElement(vertices, {faces})}, MATH_IdentityMatrix);
    // The mesh is prepared before it is linked and swept; the two assertions below make sure that
    // it really was split, since without cells the test would prove nothing.
    OBJ_PrepareCollision(floor, false);
    Link(m_projectile, floor);
    const COL_Mesh* mesh = static_cast<const COL_Mesh*>(COL_GetCollisionSet(floor)->elements[0]->shape);
    ASSERT_NE(mesh->cells, nullptr);
    ASSERT_GT(mesh->cells->count, 2);
    // Falling onto the floor near one corner.
    m_projectile->matrices[0].m[3][0] = 3.0f;
    m_projectile->matrices[0].m[3][1] = 3.0f;
    m_projectile->matrices[0].m[3][2] = 1.0f;
    m_projectile->base->dynamics->auxVector2 = {0, 0, -kSpeed};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> tested;
    g_tested = &tested;
    SWEEP_TriangleHook = [](const COL_Mesh*, std::uint32_t group, std::uint32_t face)
    { g_tested->emplace_back(group, face); };
    SWEEP_WorldPass(m_world.world);
    // The hook is removed before the pointer it dereferences is cleared, and both before the
    // vector goes out of scope.
    SWEEP_TriangleHook = nullptr;
    g_tested = nullptr;
    // The sweep's box: from z = 1 + 9 down to z = 1 - 2, around x = y = 3.
    const MATH_Vector middle{3.0f, 3.0f, 4.5f};
    // Half of the 11 units from z = 10 to z = -1, plus the radius, gives 5.6. The same reach is
    // used on x and y, where it is wider than the sweep, so the allowed set is an upper bound and
    // not the exact list of faces.
    const float reach = 5.5f + kRadius;
    // A set, because a face may be listed in several cells and should count once.
    std::set<std::pair<std::uint32_t, std::uint32_t>> allowed;
    for (std::int32_t k = 0; k < mesh->cells->count; ++k)
    {
        const COL_Cell& cell = mesh->cells->cells[k];
        if (cell.min.x > middle.x + reach || cell.max.x < middle.x - reach || cell.min.y > middle.y + reach ||
            cell.max.y < middle.y - reach || cell.min.z > middle.z + reach || cell.max.z < middle.z - reach)
        {
            continue;
        }
        for (std::int32_t e = 0; e < cell.entryCount; ++e)
        {
            for (std::uint16_t f = 0; f < cell.entries[e].count; ++f)
            {
                allowed.emplace(cell.entries[e].group, cell.entries[e].faces[f]);
            }
        }
    }
    // An empty list would pass the loop below without checking anything, and an allowed set
    // holding the whole grid would accept any face, so both are ruled out first.
    ASSERT_FALSE(tested.empty());
    EXPECT_LT(allowed.size(), faces.size());
    for (const auto& face : tested)
    {
        EXPECT_TRUE(allowed.count(face)) << face.first << "/" << face.second;
    }
    // The floor stops it: ground contact.
    ASSERT_EQ(m_world.world->reportCount, 1u);
    EXPECT_TRUE(m_world.world->reports[0].flags & SWEEP_RF_GROUND);
    EXPECT_NEAR(m_projectile->matrices[0].m[3][2], kRadius, 1e-4f);
}

TEST_F(SweepPass, IndicesOutsideTheMeshAreNeverFollowed)
{
    COL_Element* element = Wall(1.0f);
    COL_Mesh* mesh = static_cast<COL_Mesh*>(element->shape);
    // The wall has vertices 0 to 3. This spoils the first face and the next line the second, so no
    // usable face is left and the projectile must pass through without a report.
    mesh->groups[0].faces[0].v[1] = 4; // one past the vertices
    mesh->normalCount = 1;             // the second face has no normal
    AddWall(element);
    SWEEP_WorldPass(m_world.world);
    EXPECT_EQ(m_world.world->reportCount, 0u);
    EXPECT_FLOAT_EQ(X(), 0.0f);
}

} // namespace sweeppass_test
