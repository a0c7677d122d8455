// The cell tree's marking against the cells' own tests over every cell: the tree may only narrow the walk,
// never change which cells it names.
#include "engine/collision/celltree.h"

#include "engine/collision/colcells.h"
#include "engine/collision/colset.h"
#include "engine/collision/intersect.h"
#include "engine/collision/raycast.h"
#include "engine/modifiers/pointinbox.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>

namespace celltree_test
{
struct MeshCase
{
    const char* name;
    int grid;
    float size;
    float bump; // heights are drawn from [0, bump): 0 gives a flat mesh
};

COL_Element* GridMesh(const MeshCase& c, std::mt19937& random)
{
    std::vector<MATH_Vector> vertices;
    std::vector<FixtureFace> faces;
    MakeGrid(c.grid, c.size, &vertices, &faces);
    for (MATH_Vector& v : vertices)
    {
        v.z = c.bump > 0 ? std::uniform_real_distribution<float>(0, c.bump)(random) : 0.0f;
    }
    COL_Element* element = MakeMeshElement(vertices, {faces});
    COL_BuildMeshCells(element);
    return element;
}

std::set<std::int32_t> Marked(const COL_CellMarks& marks)
{
    std::set<std::int32_t> cells;
    COL_ForEachMarkedCell(0, &marks, [&](std::int32_t c) { cells.insert(c); });
    return cells;
}

// A direction with the given kind of components: any, one axis only, or one component too small to invert.
MATH_Vector Direction(std::mt19937& random, int kind)
{
    const auto any = [&] { return std::uniform_real_distribution<float>(-1, 1)(random); };
    MATH_Vector d{any(), any(), any()};
    if (kind == 1)
    {
        d = {0, 0, any() < 0 ? -1.0f : 1.0f};
    }
    else if (kind == 2)
    {
        d.x = 1e-35f;
    }
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return length > 0 ? MATH_Vector{d.x / length, d.y / length, d.z / length} : MATH_Vector{0, 0, -1};
}

// Over meshes of few and many cells, flat and bumpy, segments of every length and direction (along an axis,
// with a component too small to invert, of length 0 or beyond the mesh) and cubes of every size mark
// exactly the cells that COL_RayHitsBoxFast and COL_PointInBox accept, and nothing outside the marks' span.
TEST(CellTree, MarksExactlyTheCellsTheirOwnTestsAccept)
{
    const MeshCase cases[] = {
        {"bumpy 40", 40, 20.0f, 4.0f},
        {"flat 30", 30, 20.0f, 0.0f},
        {"wide 90", 90, 60.0f, 2.0f},
        {"tall 16", 16, 4.0f, 12.0f},
    };
    std::mt19937 random(31);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    for (const MeshCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AllocBalance balance;
        COL_Element* element = GridMesh(c, random);
        const COL_CellList& list = *static_cast<const COL_Mesh*>(element->shape)->cells;
        ASSERT_NE(list.tree, nullptr);
        EXPECT_LE(list.tree->nodeCount, list.count);
        int marked = 0;
        for (int query = 0; query < 4000; ++query)
        {
            const float reach = c.size * 0.7f;
            const MATH_Vector point{uniform(-reach, reach), uniform(-reach, reach), uniform(-2, c.bump + 2)};
            const float distances[] = {0.0f, 0.5f, 4.0f, c.size, 1e30f};
            const float distance = distances[query % 5];
            const MATH_Vector direction = Direction(random, query % 3);
            COL_CellMarks segment;
            ASSERT_TRUE(COL_CellTree_Mark(&list, &point, &direction, distance, &segment));
            const float halves[] = {0.0f, 0.3f, 2.0f, c.size};
            const float half = halves[query % 4];
            COL_CellMarks cube;
            ASSERT_TRUE(COL_CellTree_MarkCube(&list, &point, half, &cube));
            std::set<std::int32_t> hitBySegment;
            std::set<std::int32_t> hitByCube;
            for (std::int32_t i = 0; i < list.count; ++i)
            {
                const COL_AxisBox box{list.cells[i].min, list.cells[i].max};
                float parameter = 0.0f;
                if (COL_RayHitsBoxFast(&point, &direction, &box, &parameter, distance))
                {
                    hitBySegment.insert(i);
                }
                if (COL_PointInBox(&point, half, &list.cells[i].min, &list.cells[i].max))
                {
                    hitByCube.insert(i);
                }
            }
            ASSERT_EQ(Marked(segment), hitBySegment) << "query " << query;
            ASSERT_EQ(Marked(cube), hitByCube) << "query " << query;
            EXPECT_LE(0, segment.first);
            EXPECT_LE(segment.end, (list.count + 63) / 64);
            marked += static_cast<int>(hitBySegment.size() + hitByCube.size());
        }
        EXPECT_GT(marked, 2000);
        COL_FreeElement(element);
        EXPECT_TRUE(balance.AtStart());
    }
}

// A start that is not a number marks what the cells' own tests accept (the tree refuses nothing it cannot
// decide), and a list without a tree marks nothing and says so.
TEST(CellTree, NotANumberStartAndNoTree)
{
    std::mt19937 random(5);
    COL_Element* element = GridMesh({"bumpy", 30, 20.0f, 3.0f}, random);
    const COL_CellList& list = *static_cast<const COL_Mesh*>(element->shape)->cells;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const MATH_Vector start{nan, 0, 1};
    const MATH_Vector down{0, 0, -1};
    COL_CellMarks marks;
    ASSERT_TRUE(COL_CellTree_Mark(&list, &start, &down, 4.0f, &marks));
    std::set<std::int32_t> accepted;
    for (std::int32_t i = 0; i < list.count; ++i)
    {
        const COL_AxisBox box{list.cells[i].min, list.cells[i].max};
        float parameter = 0.0f;
        if (COL_RayHitsBoxFast(&start, &down, &box, &parameter, 4.0f))
        {
            accepted.insert(i);
        }
    }
    EXPECT_EQ(Marked(marks), accepted);

    COL_CellList bare{list.count, list.cells, list.room, nullptr};
    COL_CellMarks none;
    EXPECT_FALSE(COL_CellTree_Mark(&bare, &start, &down, 4.0f, &none));
    EXPECT_FALSE(COL_CellTree_MarkCube(&bare, &start, 1.0f, &none));
    EXPECT_TRUE(Marked(none).empty());
    COL_FreeElement(element);
}

// The range pre-test against a unit box: touching meets, lying apart on any one axis and side refuses, and a
// comparison with a NaN (in the range or in the box) refuses nothing. Each range is read alone from the heap,
// so that a read past its six floats is caught.
TEST(CellTree, RangeBoxRefusesOnlyRangesApartOnSomeAxis)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const COL_Range unit{{0, 0, 0}, {1, 1, 1}};
    struct Case
    {
        const char* name;
        COL_Range range;
        COL_Range box;
        bool meets;
    };
    const Case cases[] = {
        {"inside", {{0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}}, unit, true},
        {"around", {{-5, -5, -5}, {5, 5, 5}}, unit, true},
        {"touching below on x", {{-1, 0, 0}, {0, 1, 1}}, unit, true},
        {"touching above on z", {{0, 0, 1}, {1, 1, 2}}, unit, true},
        {"below on x", {{-2, 0, 0}, {-0.5f, 1, 1}}, unit, false},
        {"above on x", {{1.5f, 0, 0}, {2, 1, 1}}, unit, false},
        {"below on y", {{0, -2, 0}, {1, -0.5f, 1}}, unit, false},
        {"above on y", {{0, 1.5f, 0}, {1, 2, 1}}, unit, false},
        {"below on z", {{0, 0, -2}, {1, 1, -0.5f}}, unit, false},
        {"above on z", {{0, 0, 1.5f}, {1, 1, 2}}, unit, false},
        {"not a number low, apart elsewhere", {{nan, 0, 3}, {1, 1, 4}}, unit, false},
        {"not a number low", {{nan, 0, 0}, {1, 1, 1}}, unit, true},
        {"not a number high", {{0, 0, 0}, {1, 1, nan}}, unit, true},
        {"not a number in the box", {{3, 0, 0}, {4, 1, 1}}, {{0, 0, 0}, {nan, 1, 1}}, true},
        {"empty range", {{inf, inf, inf}, {-inf, -inf, -inf}}, unit, false},
        {"box without end", {{9, 9, 9}, {10, 10, 10}}, {{-inf, -inf, -inf}, {inf, inf, inf}}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto alone = std::make_unique<COL_Range>(c.range);
        EXPECT_EQ(COL_RangeBox(c.box).Meets(*alone), c.meets);
        const auto face = std::make_unique<COL_FaceRange>(COL_FaceRange{c.range, 7, 3, 1});
        EXPECT_EQ(COL_RangeBox(c.box).Meets(face->range), c.meets);
    }
}

} // namespace celltree_test
