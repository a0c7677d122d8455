// The cells of large meshes: properties of the built lists on generated meshes, and the split, prune and
// clip steps on small fixtures.
#include "engine/collision/colcells.h"

#include "engine/collision/intersect.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <utility>

namespace colcells_test
{
// The cast is unchecked, so the element must be a mesh.
COL_Mesh* MeshOf(COL_Element* element)
{
    return static_cast<COL_Mesh*>(element->shape);
}

// Adds up the face counts of the cell's entries. A face that reaches into several cells is counted
// in each of them, so the sum over a list can exceed the number of faces in the mesh.
float CellFaces(const COL_Cell& cell)
{
    float total = 0;
    for (std::int32_t e = 0; e < cell.entryCount; ++e)
    {
        total += cell.entries[e].count;
    }
    return total;
}

// Every property a built list must have: cells of at most 75 faces unless too small to split, every face
// in some cell, no empty entry or cell, every cell inside the mesh's bounds.
void CheckCells(const COL_Element* element)
{
    const auto* mesh = static_cast<const COL_Mesh*>(element->shape);
    // A failing ASSERT leaves just this helper; the calling test goes on and still frees the
    // element.
    ASSERT_NE(mesh->cells, nullptr);
    EXPECT_TRUE(element->flags & COL_EF_CELLS);
    // Keyed by group and face number, because face numbers start again at 0 in each group. A face
    // listed in several cells goes in once, which makes the final count comparable with the mesh's
    // own.
    std::set<std::pair<std::uint16_t, std::uint16_t>> seen;
    for (std::int32_t i = 0; i < mesh->cells->count; ++i)
    {
        const COL_Cell& cell = mesh->cells->cells[i];
        ASSERT_GT(cell.entryCount, 0);
        const MATH_Vector size{cell.max.x - cell.min.x, cell.max.y - cell.min.y, cell.max.z - cell.min.z};
        // Too small to split: at most 2 high and 1 wide (within the halving's rounding).
        const bool small = size.z <= 2.0001f && size.x <= 1.0001f && size.y <= 1.0001f;
        // Cells that can no longer be split may hold more than 75 faces, as at the centre of a
        // dense fan.
        if (!small)
        {
            EXPECT_LE(CellFaces(cell), 75) << "cell " << i;
        }
        for (std::int32_t e = 0; e < cell.entryCount; ++e)
        {
            EXPECT_GT(cell.entries[e].count, 0);
            for (std::uint16_t k = 0; k < cell.entries[e].count; ++k)
            {
                seen.insert({cell.entries[e].group, cell.entries[e].faces[k]});
            }
        }
    }
    std::size_t faces = 0;
    for (std::uint32_t g = 0; g < mesh->groupCount; ++g)
    {
        faces += mesh->groups[g].count;
    }
    // A face in no cell is a hole in the floor.
    EXPECT_EQ(seen.size(), faces);
}

TEST(MeshCells, GeneratedMeshesKeepEveryFace)
{
    struct Case
    {
        const char* name;
        int grid;
        float size;
        float bump; // random height of the vertices
    };
    // A grid of n by n squares has 2 * n * n faces: 128, 3,200 and 20,000 here, each above the 75
    // that fit in one cell.
    const Case cases[] = {{"flat 8 x 8", 8, 16, 0}, {"flat 40 x 40", 40, 100, 0}, {"bumpy 100 x 100", 100, 100, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Taken before the element is built, so the check after COL_FreeElement covers the cells
        // as well as the mesh.
        AllocBalance balance;
        std::vector<MATH_Vector> vertices;
        std::vector<FixtureFace> faces;
        MakeGrid(c.grid, c.size, &vertices, &faces);
        std::mt19937 random(7);
        for (MATH_Vector& v : vertices)
        {
            v.z = std::uniform_real_distribution<float>(0, c.bump)(random);
        }
        // Two groups, split where the faces run out of 16 bits' room.
        const std::size_t half = faces.size() / 2;
        COL_Element* element =
            MakeMeshElement(vertices, {std::vector<FixtureFace>(faces.begin(), faces.begin() + static_cast<long>(half)),
                                       std::vector<FixtureFace>(faces.begin() + static_cast<long>(half), faces.end())});
        COL_BuildMeshCells(element);
        CheckCells(element);
        COL_FreeElement(element);
        EXPECT_TRUE(balance.AtStart());
    }
}

// The 200 triangles all meet at vertex 0, so a cell around the centre touches every one of them
// however small it gets. The limit of 75 can't be reached there, and splitting has to end because
// the cell has become too small.
TEST(MeshCells, ADenseFanEndsInSmallCells)
{
    AllocBalance balance;
    std::vector<MATH_Vector> vertices{{0, 0, 0}};
    std::vector<FixtureFace> faces;
    // Runs to 200 inclusive, which puts a second copy of the first rim point at index 201. The
    // last face is then {0, 200, 201} and closes the circle without wrapping the index.
    for (int i = 0; i <= 200; ++i)
    {
        const float angle = static_cast<float>(i) * 6.2831853f / 200.0f;
        vertices.push_back({10.0f * std::cos(angle), 10.0f * std::sin(angle), 0});
    }
    for (std::uint16_t i = 1; i <= 200; ++i)
    {
        faces.push_back({0, i, static_cast<std::uint16_t>(i + 1)});
    }
    COL_Element* element = MakeMeshElement(vertices, {faces});
    COL_BuildMeshCells(element);
    CheckCells(element);
    COL_FreeElement(element);
    EXPECT_TRUE(balance.AtStart());
}

TEST(MeshCells, SmallOrFlatMeshesGetNone)
{
    std::vector<MATH_Vector> vertices;
    std::vector<FixtureFace> faces;
    // Two faces per square give 2 * 6 * 6 = 72, too few for cells; the element flag must stay
    // clear too.
    MakeGrid(6, 20, &vertices, &faces); // 72 faces
    COL_Element* few = MakeMeshElement(vertices, {faces});
    COL_BuildMeshCells(few);
    EXPECT_EQ(MeshOf(few)->cells, nullptr);
    EXPECT_FALSE(few->flags & COL_EF_CELLS);
    COL_FreeElement(few);
    vertices.clear();
    faces.clear();
    // Here the face count is high enough, and it is the small extent that rules cells out.
    MakeGrid(8, 1.9f, &vertices, &faces); // 128 faces in a 1.9 square
    COL_Element* tiny = MakeMeshElement(vertices, {faces});
    COL_BuildMeshCells(tiny);
    EXPECT_EQ(MeshOf(tiny)->cells, nullptr);
    COL_FreeElement(tiny);
}

// One root cell over the mesh's faces, as the builder starts.
void RootCell(COL_Mesh* mesh, const MATH_Vector& min, const MATH_Vector& max)
{
    // List, cells, entries and face numbers each come from the default allocator, because the mesh
    // owns them afterwards and COL_FreeElement releases them. The mesh must not have a list yet,
    // since the pointer is overwritten at the end.
    auto* list = static_cast<COL_CellList*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_CellList)));
    list->count = 1;
    // Room for a single cell, so a split has to make the array larger.
    list->room = 1;
    // The memory comes back uninitialised, so the missing tree must be stated.
    list->tree = nullptr;
    list->cells = static_cast<COL_Cell*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_Cell)));
    list->cells[0] = {min, max, 1, nullptr};
    list->cells[0].entries =
        static_cast<COL_CellEntry*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_CellEntry)));
    // Just group 0 is entered; the fixtures that use this helper have one group.
    const std::uint16_t count = mesh->groups[0].count;
    list->cells[0].entries[0] = {0, count,
                                 static_cast<std::uint16_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(2u * count))};
    for (std::uint16_t f = 0; f < count; ++f)
    {
        list->cells[0].entries[0].faces[f] = f;
    }
    mesh->cells = list;
}

TEST(MeshCells, SplitGivesSubCellsInPlaceAndATrailingEmptyCell)
{
    struct Case
    {
        MATH_Vector max;
        int mode; // 0: chosen
        int parts;
    };
    // Each split axis doubles the parts. An axis is split when it is longer than 1 in x or y, or
    // longer than 2 in z: {3, 3, 3} splits on three axes into 8, {4, 4, 1} on x and y into 4, and
    // {3, 0.5, 0.5} on x into 2. The last case forces a mode that gives 2 parts, although the same
    // size would otherwise split on all three axes.
    const Case cases[] = {{{3, 3, 3}, 0, 8}, {{3, 0.5f, 0.5f}, 0, 2}, {{4, 4, 1}, 0, 4}, {{4, 4, 4}, 1, 2}};
    for (const Case& c : cases)
    {
        AllocBalance balance;
        COL_Element* element = MakeMeshElement({{0, 0, 0}, c.max, {c.max.x, 0, 0}}, {{{0, 1, 2}}});
        COL_Mesh* mesh = MeshOf(element);
        RootCell(mesh, {0, 0, 0}, c.max);
        // A null mode lets the function choose from the cell's size.
        EXPECT_EQ(COL_SplitCell(mesh, 0, c.mode ? &c.mode : nullptr), 1);
        ASSERT_EQ(mesh->cells->count, c.parts + 1);
        for (int j = 0; j < c.parts; ++j)
        {
            EXPECT_EQ(mesh->cells->cells[j].entryCount, 1);
        }
        // Sub-cell 0 takes the upper half on every split axis, the last one the lower half.
        EXPECT_FLOAT_EQ(mesh->cells->cells[0].max.x, c.max.x);
        EXPECT_FLOAT_EQ(mesh->cells->cells[c.parts - 1].min.x, 0);
        EXPECT_EQ(mesh->cells->cells[c.parts].entryCount, 0);
        EXPECT_EQ(mesh->cells->cells[c.parts].entries, nullptr);
        // Pruning removes cells without entries, among them the trailing one, so afterwards each
        // remaining cell has at least one.
        COL_PruneCells(mesh->cells, mesh);
        for (std::int32_t i = 0; i < mesh->cells->count; ++i)
        {
            EXPECT_GT(mesh->cells->cells[i].entryCount, 0);
        }
        // The count is one past the last valid index; the split is refused with 0.
        EXPECT_EQ(COL_SplitCell(mesh, mesh->cells->count, nullptr), 0);
        COL_FreeElement(element);
        EXPECT_TRUE(balance.AtStart());
    }
    // Too small in every direction: mode 0, no split.
    COL_Element* element = MakeMeshElement({{0, 0, 0}, {1, 1, 2}, {1, 0, 0}}, {{{0, 1, 2}}});
    RootCell(MeshOf(element), {0, 0, 0}, {1, 1, 2});
    EXPECT_EQ(COL_SplitCell(MeshOf(element), 0, nullptr), 0);
    COL_FreeElement(element);
}

TEST(MeshCells, SeventyFiveFacesStayAndALargeEntrySplits)
{
    std::vector<MATH_Vector> vertices{{0, 0, 0}, {20, 0, 0}, {0, 20, 0}};
    // Exactly 75 faces are enough to get a list and still fit in one cell, so the root is not
    // split.
    COL_Element* element = MakeMeshElement(vertices, {std::vector<FixtureFace>(75, FixtureFace{0, 1, 2})});
    COL_BuildMeshCells(element);
    ASSERT_NE(MeshOf(element)->cells, nullptr);
    EXPECT_EQ(MeshOf(element)->cells->count, 1);
    COL_FreeElement(element);
    // More than 10,000 faces in one entry, all accepted into one sub-cell.
    AllocBalance balance;
    // The faces are identical and lie in the corner near the origin, so whichever sub-cell accepts
    // one accepts all 12,000. The vertex at {8, 8, 8} belongs to no face.
    COL_Element* large = MakeMeshElement({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {8, 8, 8}},
                                         {std::vector<FixtureFace>(12000, FixtureFace{0, 1, 2})});
    RootCell(MeshOf(large), {0, 0, 0}, {8, 8, 8});
    const int mode = 4;
    EXPECT_EQ(COL_SplitCell(MeshOf(large), 0, &mode), 1);
    EXPECT_EQ(MeshOf(large)->cells->cells[1].entries[0].count, 12000);
    COL_FreeElement(large);
    EXPECT_TRUE(balance.AtStart());
}

// The result is the overlap of the cell with the bounds of its faces. With faces spanning -5 to 5,
// a cell from -1 to 1 stays as it is, while one from -9 to 9 shrinks to -5 to 5.
TEST(MeshCells, ClippingNeverGrowsACell)
{
    COL_Element* element = MakeMeshElement({{-5, -5, -5}, {5, 5, 5}, {5, -5, 0}}, {{{0, 1, 2}}});
    RootCell(MeshOf(element), {-1, -1, -1}, {1, 1, 1});
    COL_ClipCellToFaces(&MeshOf(element)->cells->cells[0], MeshOf(element));
    EXPECT_EQ(MeshOf(element)->cells->cells[0].min.x, -1);
    EXPECT_EQ(MeshOf(element)->cells->cells[0].max.z, 1);
    COL_Cell& cell = MeshOf(element)->cells->cells[0];
    cell.min = {-9, -9, -9};
    cell.max = {9, 9, 9};
    COL_ClipCellToFaces(&cell, MeshOf(element));
    EXPECT_EQ(cell.min.x, -5);
    EXPECT_EQ(cell.max.z, 5);
    COL_FreeElement(element);
}

} // namespace colcells_test
