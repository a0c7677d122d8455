// The sphere query's counts and filters, and the walk over a wall mesh to the border of its face group.
#include "engine/collision/spherequery.h"

#include "engine/collision/colset.h"
#include "engine/world/world.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace spherequery_test
{
constexpr std::uint32_t kAll = 0xFFFFFFFF;

// A fan of faces around the origin in the plane z = 0, facing up.
COL_Element* Fan(int faces)
{
    std::vector<MATH_Vector> vertices{{0, 0, 0}};
    std::vector<FixtureFace> list;
    // The rim gets one point more than there are faces: the last repeats the first at a full turn.
    // The last face can then use index i + 2 without wrapping around.
    for (int i = 0; i <= faces; ++i)
    {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(faces);
        vertices.push_back({std::cos(angle), std::sin(angle), 0});
    }
    for (int i = 0; i < faces; ++i)
    {
        list.push_back({0, static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 2)});
    }
    return MakeMeshElement(vertices, {list});
}

// A wall of one column of unit squares in the plane y = 0 (x from 0 to width), facing -y; rows below
// split go in group 0, the others in group 1.
COL_Element* Wall(int rows, int split, float width = 1.0f)
{
    std::vector<MATH_Vector> vertices;
    for (int z = 0; z <= rows; ++z)
    {
        vertices.push_back({0, 0, static_cast<float>(z)});
        vertices.push_back({width, 0, static_cast<float>(z)});
    }
    // A split at or above the row count gives a single group rather than an empty second one.
    std::vector<std::vector<FixtureFace>> groups(split < rows ? 2 : 1);
    for (int z = 0; z < rows; ++z)
    {
        // Row z uses vertices 2z to 2z + 3. Its face 2z holds the bottom edge and its face 2z + 1
        // the top edge, and the two share the diagonal from a to d. The start faces in the tests
        // rely on this numbering.
        const auto a = static_cast<std::uint16_t>(2 * z);
        const auto b = static_cast<std::uint16_t>(a + 1);
        const auto c = static_cast<std::uint16_t>(a + 2);
        const auto d = static_cast<std::uint16_t>(a + 3);
        auto& faces = groups[z < split ? 0 : 1];
        faces.push_back({a, b, d});
        faces.push_back({a, d, c});
    }
    return MakeMeshElement(vertices, groups);
}

struct WalkScene : testing::Test
{
    // Walks from face f of group g at the point, from the ray hit.
    MATH_Vector Walk(OBJ_GameObject* wall, std::int32_t g, std::int32_t f, const MATH_Vector& point, float margin,
                     int lowest = 0)
    {
        COL_RayHit& hit = scene.world->rayHit;
        hit.object = wall;
        hit.group = g;
        hit.face = f;
        hit.point = point;
        // A value no face normal can have, so a test can tell that the walk replaced it.
        hit.normal = {9, 9, 9};
        MATH_Vector out;
        // The start is not passed as an argument: the walk takes object, group, face and point
        // from the world's ray hit and writes the normal back there.
        COL_WalkMeshEdge(nullptr, &out, margin, lowest, 1);
        return out;
    }

    CollisionWorld scene;
};

TEST(SphereQuery, CountsTouchesAndWritesUpToTheCapacity)
{
    CollisionWorld scene;
    OBJ_GameObject* three = scene.Add({Fan(3)}, Placement({0, 0, 0}));
    OBJ_GameObject* out[8] = {};
    const MATH_Vector centre{0, 0, 0.2f};
    // The count is of touched faces, not objects. All three faces meet at the origin, 0.2 from the
    // centre and within the radius of 0.5, so the same object is written three times.
    EXPECT_EQ(COL_CollectObjectsInSphere(scene.world, nullptr, &centre, 0.5f, 0, kAll, 0, 0, out, 8), 3u);
    EXPECT_EQ(out[2], three);
    three->secondFlags |= 0x1000000;
    // The object's flag matters only when the query asks for it with 0x1; the query before ran
    // with no filter.
    EXPECT_EQ(COL_CollectObjectsInSphere(scene.world, nullptr, &centre, 0.5f, 0, kAll, 0, 0x1, out, 8), 0u);
    three->secondFlags &= ~0x1000000u;

    // The objects stand ten units apart, so each query reaches only its own.
    OBJ_GameObject* five = scene.Add({Fan(5)}, Placement({10, 0, 0}));
    const MATH_Vector there{10, 0, 0.2f};
    OBJ_GameObject* two[3] = {nullptr, nullptr, nullptr};
    // The return value is the full count of 5 although only 2 entries fit. A caller must limit its
    // loop to the capacity, and the third slot shows that nothing is written past it.
    EXPECT_EQ(COL_CollectObjectsInSphere(scene.world, nullptr, &there, 0.5f, 0, kAll, 0, 0, two, 2), 5u);
    EXPECT_EQ(two[1], five);
    EXPECT_EQ(two[2], nullptr);

    COL_Element* skipped = Fan(4);
    AttachTable(skipped, {0});
    skipped->table->records[0].flags = 0x1000;
    scene.Add({skipped}, Placement({20, 0, 0}));
    const MATH_Vector far{20, 0, 0.2f};
    EXPECT_EQ(COL_CollectObjectsInSphere(scene.world, nullptr, &far, 0.5f, 0, kAll, 0, 0, out, 8), 4u);
    // Of the three queries on this record flag, only the one with 0x4 drops the faces; 0x8 leaves
    // the count at 4.
    EXPECT_EQ(COL_CollectObjectsInSphere(scene.world, nullptr, &far, 0.5f, 0, kAll, 0, 0x4, out, 8), 0u);
    EXPECT_EQ(COL_CollectObjectsInSphere(scene.world, nullptr, &far, 0.5f, 0, kAll, 0, 0x8, out, 8), 4u);

    scene.Add({MakeSphereElement({0, 0, 0}, 1.0f), MakeBoxElement({-1, -1, -1}, {1, 1, 1})}, Placement({30, 0, 0}));
    const MATH_Vector primitives{31.2f, 0, 0};
    // The centre is 1.2 from the sphere element's centre, less than 1 + 0.5, and 0.2 from the
    // box's side. Each primitive counts once.
    EXPECT_EQ(COL_CollectObjectsInSphere(scene.world, nullptr, &primitives, 0.5f, 0, kAll, 0, 0, out, 8), 2u);
}

TEST_F(WalkScene, WalksToTheBorderOfTheFaceGroup)
{
    struct Row
    {
        const char* name;
        int rows, split;
        float width;
        std::int32_t group, face;
        MATH_Vector point;
        float margin;
        MATH_Vector expected;
    };
    // The walk climbs in the vertical plane through the start, so x stays at 0.5 until the border
    // edge. There the point is held at least the margin away from both ends: on an edge from 0 to
    // 1 with margin 0.1, 0.95 becomes 0.9 and -3 becomes 0.1. With margin 0.5 no room is left
    // between the ends, and the middle is taken.
    const Row rows[] = {
        {"no neighbour across the top edge: at once", 3, 3, 1, 0, 5, {0.5f, 0, 2.5f}, 0.1f, {0.5f, 0, 3}},
        {"up three rows", 3, 3, 1, 0, 0, {0.5f, 0, 0.5f}, 0.1f, {0.5f, 0, 3}},
        {"the group's border", 3, 2, 1, 0, 0, {0.5f, 0, 0.5f}, 0.1f, {0.5f, 0, 2}},
        {"an edge no longer than twice the margin: its middle", 1, 1, 1, 0, 1, {0.9f, 0, 0.5f}, 0.5f, {0.5f, 0, 1}},
        {"kept the margin from an end", 1, 1, 1, 0, 1, {0.95f, 0, 0.5f}, 0.1f, {0.9f, 0, 1}},
        {"the plane through the start outside the edge", 1, 1, 1, 0, 1, {-3, 0, 0.5f}, 0.1f, {0.1f, 0, 1}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        OBJ_GameObject* wall = scene.Add({Wall(row.rows, row.split, row.width)}, Placement({0, 0, 0}));
        const MATH_Vector out = Walk(wall, row.group, row.face, row.point, row.margin);
        EXPECT_NEAR(out.x, row.expected.x, 1e-5f);
        EXPECT_NEAR(out.y, row.expected.y, 1e-5f);
        EXPECT_NEAR(out.z, row.expected.z, 1e-5f);
        EXPECT_NEAR(scene.world->rayHit.normal.y, -1.0f, 1e-5f) << "the last face's normal";
    }
}

TEST_F(WalkScene, TheFifteenFaceCapZeroesTheNormalAndBadIndicesStopAtOnce)
{
    OBJ_GameObject* wall = scene.Add({Wall(10, 10)}, Placement({0, 0, 0}));
    // Each row takes two faces, so the fifteenth visited is face 14, in the row from z = 7 to 8.
    // Its diagonal is at 7.5 where x is 0.5.
    const MATH_Vector out = Walk(wall, 0, 0, {0.5f, 0, 0.5f}, 0.1f);
    EXPECT_FLOAT_EQ(out.z, 7.5f) << "the fifteenth face is the eighth row's first: its diagonal";
    // A zero normal is how a caller can tell a walk that ran into the cap from one that found a
    // border.
    EXPECT_EQ(scene.world->rayHit.normal.x, 0.0f);
    EXPECT_EQ(scene.world->rayHit.normal.y, 0.0f);
    EXPECT_EQ(scene.world->rayHit.normal.z, 0.0f);

    // Ten rows make faces 0 to 19 in one group, so 20 and group 1 are each the first index past
    // the end; the others test negative values.
    for (const auto& [group, face] : {std::pair{0, 20}, std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, -1}})
    {
        const MATH_Vector none = Walk(wall, group, face, {0.5f, 0, 0.5f}, 0.1f);
        EXPECT_EQ(none.z, 0.0f) << group << " " << face;
    }
}

TEST_F(WalkScene, AHorizontalFaceHasNoCrossingAndTakesTheEdgeMiddle)
{
    OBJ_GameObject* floor = scene.Add({Fan(3)}, Placement({0, 0, 0}));
    // The face lies flat, so climbing has no direction in it. The checks ask for a finite point in
    // the plane and away from the origin, which holds for the middle of any edge of this face.
    const MATH_Vector out = Walk(floor, 0, 0, {0.2f, 0.2f, 0}, 0.01f);
    EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z));
    EXPECT_EQ(out.z, 0.0f);
    EXPECT_GT(out.x * out.x + out.y * out.y, 0.0f);
}

} // namespace spherequery_test
