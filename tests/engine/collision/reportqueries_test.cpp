// The report queries over one hand-built report array.
#include "engine/collision/reportqueries.h"

#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "tests/engine/collision/collision_world.h"

#include <gtest/gtest.h>

#include <functional>

namespace reportqueries_test
{
// Six hand-written reports among three movers and two other objects give the report queries
// answers that can be worked out by eye. SetUp writes them straight into the world's array, so no
// pass or filter has changed them when a query reads them. One test runs the single-answer queries
// from a table; the other appends three reports and checks the queries that gather or sum. The
// order of the array matters, since several answers come from the first report that matches.
struct QueryScene : testing::Test
{
    void SetUp() override
    {
        a = scene.AddMover({0, 0, 0}, 0.5f, 0x100, {MakeSphereElement({0, 0, 0}, 0.5f)});
        b = scene.AddMover({1, 0, 0}, 0.5f);
        c = scene.AddMover({2, 0, 0}, 0.5f);
        floor = scene.Add({}, Placement({0, 0, 0}));
        wall = scene.Add({}, Placement({0, 0, 0}));
        floorMaterial = {0x11, {0.5f, 0.25f}, 7, 9, 42};
        matchedMaterial = {0x2, {1.5f, 2.5f}, 3, 4, 43};
        rayMaterial = {0x100, {0, 0}, 12, 0, 44};
        // The fields run object, other, point, correction, normal, material, flags, element, face,
        // user value. The x of each point differs, so it tells which report answered.
        COL_Report* r = scene.world->reports;
        r[0] = {a, floor, {1, 1, 0}, {0, 0, 0.1f}, {0, 0, 1}, &floorMaterial, 0x60, 0, 0, 0};
        r[1] = {a, wall, {2, 0, 1}, {0.1f, 0, 0}, {-1, 0, 0}, nullptr, 0xA0, -1, -1, 0};
        r[2] = {b, floor, {3, 0, 0}, {0, 0, 0.2f}, {0, 0, 1}, &matchedMaterial, 0x2060, 1, 0, 0};
        r[3] = {a, wall, {0, 0, 0}, {0.2f, 0, 0}, {0, -1, 0}, &floorMaterial, 0x10A0, -1, -1, 0};
        // 0x1000 marks it superseded. Its normal opposes north, yet of the two wall finders only
        // the raw one returns it.
        r[4] = {b, a, {4, 0, 0}, {0.1f, 0, 0}, {1, 0, 0}, nullptr, 0xA0, -1, -1, 0};
        r[5] = {c, a, {5, 0, 0}, {0.1f, 0, 0}, {0, 1, 0}, nullptr, 0xA0, -1, -1, 0};
        scene.world->reportCount = 6;
        // Its third value, 12, is in neither of the reports' materials, so selector 65535 must
        // have read it here.
        scene.world->rayHit.material = &rayMaterial;
    }

    CollisionWorld scene;
    OBJ_GameObject *a, *b, *c, *floor, *wall;
    COL_SurfaceMaterial floorMaterial, matchedMaterial, rayMaterial;
};

// Builds a selector that names a report by its place in the array: the top bit makes it negative,
// so Index(3) is 0x80000003. The finders by material return the same form, or -1 for no match.
constexpr std::int32_t Index(std::uint32_t i)
{
    return static_cast<std::int32_t>(0x80000000u | i);
}

TEST_F(QueryScene, SingleReportQueries)
{
    const WOR_World* w = scene.world;
    const auto normal = [&](OBJ_GameObject* o, std::int32_t s)
    {
        // No normal in the array has a 9, so a result left unwritten fails its row.
        MATH_Vector out{9, 9, 9};
        COL_GetReportNormal(o, w, &out, s);
        return out;
    };
    const auto point = [&](OBJ_GameObject* o, std::int32_t s)
    {
        const MATH_Vector* p = COL_GetReportPoint(o, w, s);
        return p ? p->x : -1.0f;
    };
    struct Row
    {
        const char* name;
        std::function<double()> run;
        double expected;
    };
    // Shared by the rows that call a finder. The row "at its index" reads what the raw finder in
    // the row before it stored, so those two must keep their order.
    std::int32_t index = 0;
    const MATH_Vector east{1, 0, 0};
    const MATH_Vector north{0, 1, 0};
    const MATH_Vector slanted{0.6f, 0.8f, 0};
    // Report 1's normal is (-1, 0, 0). Its dot with slanted is -0.6, which passes a threshold of
    // 0.5, being below -0.5, but not one of 0.7.
    const Row rows[] = {
        {"a floor-only object has ground", [&] { return COL_HasReport(floor, w, 64); }, 1},
        {"a floor-only object has no wall", [&] { return COL_HasReport(floor, w, 128); }, 0},
        {"0x10000 reads the contact state", [&] { return COL_HasReport(a, w, 0x10040); }, 0},
        {"the matched floor needs 8192", [&] { return point(b, 0x2040); }, 3},
        {"without 8192 it is hidden", [&] { return point(b, 64); }, -1},
        {"a plain floor", [&] { return point(a, 64); }, 1},
        {"a superseded wall is invisible",
         [&] { return COL_FindWallAgainstDirection(a, w, &north, 0.0f, &index) == nullptr; }, 1},
        {"the raw finder sees it", [&] { return COL_FindWallAgainstDirectionRaw(a, w, &north, 0.0f, &index) == wall; },
         1},
        {"at its index", [&] { return index; }, 3},
        {"threshold 0 takes an opposing wall",
         [&] { return COL_FindWallAgainstDirection(a, w, &east, 0.0f, &index) == wall; }, 1},
        {"threshold 0.5 takes dot -0.6",
         [&] { return COL_FindWallAgainstDirection(a, w, &slanted, 0.5f, &index) == wall; }, 1},
        {"threshold 0.7 refuses dot -0.6",
         [&] { return COL_FindWallAgainstDirection(a, w, &slanted, 0.7f, &index) == nullptr; }, 1},
        {"the object party reads the stored normal", [&] { return normal(b, 128).x; }, 1},
        {"a negative selector reads it as stored", [&] { return normal(a, Index(4)).x; }, 1},
        {"the object party of a wall", [&] { return normal(a, 128).x; }, -1},
        {"the other party reads it negated", [&] { return normal(wall, 128).x; }, 1},
        {"selector 65535 reads the ray hit's material", [&] { return COL_GetReportMaterial(a, w, 0xFFFF); }, 12},
        {"a negative selector reads its report", [&] { return COL_GetReportMaterialIndex(c, w, Index(3)); }, 42},
        {"the other object of a report by index", [&] { return COL_GetReportOtherObject(c, w, Index(3)) == wall; }, 1},
        {"the other object for the other party", [&] { return COL_GetReportOtherObject(a, w, 128) == wall; }, 1},
        {"a negative selector past the count has no point", [&] { return point(a, Index(6)); }, -1},
        {"nor a material", [&] { return COL_GetReportMaterialIndex(a, w, Index(999)); }, -1},
        {"material floats", [&] { return COL_GetReportMaterialFloatB(a, w, 64); }, 0.25},
        {"material byte", [&] { return COL_GetReportMaterialByte(a, w, 64); }, 9},
        {"report by material flags", [&] { return COL_FindReportByMaterialFlags(b, w, 0x2040, 0x2); }, Index(2)},
        {"report by material index", [&] { return COL_FindReportByMaterialIndex(a, w, 64, 42); }, Index(0)},
        {"no report by material index", [&] { return COL_FindReportByMaterialIndex(a, w, 64, 43); }, -1},
        {"point by material", [&] { return COL_FindReportPointByMaterial(b, w, 0x2, &index)->x; }, 3},
        {"contact object", [&] { return COL_FindContactObject(a, w, 64, 128) == floor; }, 1},
        {"contact object by fallback", [&] { return COL_FindContactObject(c, w, 64, 128) == a; }, 1},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.run(), row.expected) << row.name;
    }
}

TEST_F(QueryScene, Collectors)
{
    COL_Report* r = scene.world->reports;
    r[6] = {wall, a, {}, {}, {1, 0, 0}, nullptr, 0x80, -1, -1, 0};
    r[7] = {wall, b, {}, {}, {-1, 0, 0}, nullptr, 0x80, -1, -1, 0};
    r[8] = {wall, c, {}, {}, {1, 0, 0.0005f}, nullptr, 0x80, -1, -1, 0};
    scene.world->reportCount = 9;
    const WOR_World* w = scene.world;

    OBJ_GameObject* objects[3] = {};
    EXPECT_EQ(COL_CollectReportObjects(w, wall, 0x80, objects, 2), 2u);
    EXPECT_EQ(objects[0], a);
    EXPECT_EQ(objects[1], b);
    EXPECT_EQ(objects[2], nullptr);

    MATH_Vector points{9, 9, 9}, normals{9, 9, 9}, corrections{9, 9, 9};
    // With a capacity of 0 the return is 0, yet the first entry of each array is cleared, so a
    // caller must pass room for one even then.
    EXPECT_EQ(COL_CollectReportVectors(w, c, &points, &normals, &corrections, 0, 0x100000), 0u);
    EXPECT_EQ(points.x, 0.0f);
    EXPECT_EQ(normals.x, 0.0f);
    EXPECT_EQ(corrections.x, 0.0f);

    MATH_Vector distinct[4];
    // Report 8's normal differs from report 6's by only 0.0005 in z and counts as the same,
    // leaving +x and -x.
    EXPECT_EQ(COL_CollectReportNormals(wall, w, distinct, 4, 0x80), 2u) << "repeated and near normals counted once";
    EXPECT_EQ(COL_CountReportNormals(wall, w, 0x80), 2u);
    EXPECT_EQ(COL_CollectReportNormals(wall, w, distinct, 1, 0x80), 1u);

    MATH_Vector sum;
    // Without reports 7 and 8, wall has report 1's (-1, 0, 0) and report 6's (1, 0, 0), which
    // cancel.
    scene.world->reportCount = 7;
    EXPECT_EQ(COL_SumReportNormals(wall, w, 0x80, &sum), 1);
    EXPECT_FLOAT_EQ(sum.x, 1.0f) << "opposite normals fall back to the first report, negated for the other party";
    // Reports 1, 4, 5 and 6 add up to (-1+1+0+1, 0+0+1+0) = (1, 1), normalised to 0.7071 each.
    // Superseded report 3 is left out; its y of -1 would have made the sum (1, 0).
    EXPECT_EQ(COL_SumReportNormals(a, w, 0x80, &sum), 1);
    EXPECT_FLOAT_EQ(sum.x, 0.70710677f) << "stored normals for both parties";
    EXPECT_FLOAT_EQ(sum.y, 0.70710677f);

    OBJ_GameObject* touching[2];
    const MATH_Vector along{1, 0, 0};
    // Report 5's normal, (0, 1, 0), is at right angles to along, so c is left out and wall, from
    // report 6, comes second.
    EXPECT_EQ(COL_CollectObjectsTouching(a, w, touching, 2, &along, 0x80), 2u);
    EXPECT_EQ(touching[0], b);
    EXPECT_EQ(touching[1], wall);
    EXPECT_EQ(COL_CollectObjectsTouching(a, w, touching, 2, nullptr, 0x80), 2u);

    MATH_Vector average;
    EXPECT_EQ(COL_AverageReportPoint(a, w, 64, &average), 1);
    EXPECT_FLOAT_EQ(average.x, 1.0f);
}

} // namespace reportqueries_test
