/*
 * Checks the footprint, marking and query functions of the navigation grid on small grids drawn as
 * strings, one character to a cell of one unit, with the first string at y = 0. The footprint
 * tests take the returned count first and then compare that many entries of the output array, in
 * order. The marking tests write a value through such footprints or a rectangle and look at the
 * cells afterwards. The query tests put points, directions, paths and circles to the remaining
 * functions, mostly as tables of cases, and also cover a null grid, points outside the window and
 * NaN.
 */
#include "engine/collision/navstamps.h"
#include "engine/collision/navtable.h"
#include "tests/engine/collision/nav_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace navstamps_test
{
// Drops z, so a footprint compares as an ordered list of x and y; z is checked on its own where it
// matters. Pass the count that the footprint function returned, since entries past it do not
// belong to the result.
std::vector<std::pair<float, float>> XY(const MATH_Vector* points, int count)
{
    std::vector<std::pair<float, float>> xy;
    for (int i = 0; i < count; ++i)
    {
        xy.emplace_back(points[i].x, points[i].y);
    }
    return xy;
}

GridPtr OpenGrid(int size)
{
    return PictureGrid(
        std::vector<std::string>(static_cast<std::size_t>(size), std::string(static_cast<std::size_t>(size), '.')));
}

using XYList = std::vector<std::pair<float, float>>;

TEST(NavFootprint, BoxEdgeAndBlock)
{
    const GridPtr grid = OpenGrid(6);
    MATH_Vector out[20];
    // The third argument is half the box's width. At 2.5 with 0.5 the box runs from 2.0 to 3.0,
    // and touching the line at 3.0 does not take in the next cell. At 2.6 it ends at 3.1 and does.
    // The results are cell centres with z = 0, not the point's own z of 7.
    const MATH_Vector centre = Point(2.5f, 2.5f, 7);
    EXPECT_EQ(NAV_BoxFootprint(grid.get(), &centre, 0.5f, out), 1);
    EXPECT_EQ(out[0].z, 0.0f);
    const MATH_Vector east = Point(2.6f, 2.5f, 7);
    ASSERT_EQ(NAV_BoxFootprint(grid.get(), &east, 0.5f, out), 2);
    EXPECT_EQ(XY(out, 2), (XYList{{2.5f, 2.5f}, {3.5f, 2.5f}}));
    // The box covers x 1.8 to 2.6 and y 2.5 to 3.3, so it reaches west and north. The order is
    // fixed: own cell, neighbour in x, neighbour in y, then the diagonal one.
    const MATH_Vector corner = Point(2.2f, 2.9f, 7);
    ASSERT_EQ(NAV_BoxFootprint(grid.get(), &corner, 0.4f, out), 4);
    EXPECT_EQ(XY(out, 4), (XYList{{2.5f, 2.5f}, {1.5f, 2.5f}, {2.5f, 3.5f}, {1.5f, 3.5f}}));

    // The larger component of the direction picks the axis, and size 0 gives two cells along it
    // while size 1 gives one. In x the point is 0.7 into its cell, nearer the high edge, so the
    // second entry is one unit up; in y it is 0.2 in, so the second is one unit down. Unlike the
    // box, an edge keeps the point's own fractions and its z.
    const MATH_Vector p = Point(2.7f, 2.2f, 7);
    const MATH_Vector alongX{1, 0.5f, 0}, alongY{0.2f, -1, 0};
    EXPECT_EQ(NAV_EdgeFootprint(grid.get(), &p, 1, &alongX, out), 1);
    ASSERT_EQ(NAV_EdgeFootprint(grid.get(), &p, 0, &alongX, out), 2);
    EXPECT_EQ(XY(out, 2), (XYList{{2.7f, 2.2f}, {3.7f, 2.2f}}));
    ASSERT_EQ(NAV_EdgeFootprint(grid.get(), &p, 0, &alongY, out), 2);
    EXPECT_EQ(XY(out, 2)[1], std::make_pair(2.7f, 1.2f));
    EXPECT_EQ(out[1].z, 7.0f);

    // Size 0 is a square of 2 by 2 cells towards the nearer edges, here +x and -y; size 1 is the
    // one cell; size 2 is the 3 by 3 around the point. The lists pin the order of the entries as
    // well as the set.
    ASSERT_EQ(NAV_BlockFootprint(grid.get(), &p, 0, out), 4);
    EXPECT_EQ(XY(out, 4), (XYList{{2.7f, 2.2f}, {3.7f, 2.2f}, {3.7f, 1.2f}, {2.7f, 1.2f}}));
    EXPECT_EQ(NAV_BlockFootprint(grid.get(), &p, 1, out), 1);
    ASSERT_EQ(NAV_BlockFootprint(grid.get(), &centre, 2, out), 9);
    EXPECT_EQ(XY(out, 9), (XYList{{2.5f, 2.5f},
                                  {1.5f, 2.5f},
                                  {3.5f, 2.5f},
                                  {3.5f, 1.5f},
                                  {2.5f, 1.5f},
                                  {1.5f, 1.5f},
                                  {1.5f, 3.5f},
                                  {2.5f, 3.5f},
                                  {3.5f, 3.5f}}));
}

TEST(NavFootprint, MarksSpareWallsAndRemoveWithZero)
{
    const GridPtr grid = PictureGrid({"....", ".#..", "....", "...."});
    const MATH_Vector p = Point(1.5f, 1.5f);
    // The block covers cells 0 to 2 both ways. The wall in its middle keeps its value through the
    // marking and through the later write of zero, so clearing a mark cannot open a wall.
    NAV_MarkBlockFootprint(grid.get(), &p, 2, 0x03);
    EXPECT_EQ(WindowPicture(grid.get()), (std::vector<std::string>{"***.", "*#*.", "***.", "...."}));
    NAV_MarkBlockFootprint(grid.get(), &p, 2, 0x00);
    EXPECT_EQ(WindowPicture(grid.get()), (std::vector<std::string>{"....", ".#..", "....", "...."}));
    MATH_Vector out[4];
    // The box spans 3.6 to 4.2 and so reaches past the window's edge at 4. Cells out there are
    // neither written nor counted, which leaves one.
    const MATH_Vector q = Point(3.9f, 3.9f);
    EXPECT_EQ(NAV_MarkBoxFootprint(grid.get(), &q, 0.3f, out, 0x05), 1);
    EXPECT_EQ(NAV_GetCell(grid.get(), 3, 3), 0x05);
    // The direction points to +y, yet the marked neighbour is at y = 0: the step's sign comes from
    // where the point lies in its cell, and exactly half way counts as the low side. The result is
    // 1 because the point's own cell is a wall and is not counted.
    const MATH_Vector dir{0, 1, 0};
    EXPECT_EQ(NAV_MarkEdgeFootprint(grid.get(), &p, 0, 0x07, &dir), 1);
    EXPECT_EQ(NAV_GetCell(grid.get(), 1, 0), 0x07); // (1.5, 1.5) lies 0.5 from its low edge: -1
}

TEST(NavFootprint, RectanglesOfTwoHundredCellsAreRefused)
{
    const GridPtr grid = OpenGrid(20);
    // From cell (0, 0), big reaches (19, 9), which makes 20 x 10 = 200 cells, and fits reaches
    // (18, 9), which makes 19 x 10 = 190. The refused call must leave the grid unmarked, not
    // partly filled.
    const MATH_Vector a = Point(0.2f, 0.2f), big = Point(19.7f, 9.9f), fits = Point(18.7f, 9.9f);
    EXPECT_EQ(NAV_MarkRectangle(grid.get(), &a, &big, 0x02), 0);
    int marked = 0;
    for (int i = 0; i < 400; ++i)
    {
        marked += grid->cells[i] != 0;
    }
    EXPECT_EQ(marked, 0);
    // The corners are given high one first, to show that their order does not matter. The count
    // below goes on from the 0 checked above.
    EXPECT_EQ(NAV_MarkRectangle(grid.get(), &fits, &a, 0x02), 1);
    for (int i = 0; i < 400; ++i)
    {
        marked += grid->cells[i] == 0x02;
    }
    EXPECT_EQ(marked, 190);
}

TEST(NavQuery, SnapToTheNearestFreeCell)
{
    const GridPtr grid = PictureGrid({"###..", "###..", "####.", ".....", "..#.."});
    struct Case
    {
        MATH_Vector point;
        bool snapped;
        float x, y;
    };
    // The search stops at the adjacent cells: around (1, 1) they are all walls, and the free cell
    // (3, 0) two columns away is not taken. Where nothing is found the point must come back
    // unchanged, and z is kept in both outcomes.
    const Case cases[] = {
        {{2.3f, 4.8f, 4}, true, 1.5f, 4.5f},  // west first although east is free too
        {{1.2f, 1.1f, 4}, false, 1.2f, 1.1f}, // walled in on every side
        {{4.1f, 0.2f, 4}, true, 4.5f, 0.5f},  // free: its own centre
        {{9.0f, 9.0f, 4}, false, 9.0f, 9.0f},
    };
    for (const Case& c : cases)
    {
        MATH_Vector p = c.point;
        EXPECT_EQ(NAV_SnapPointToFreeCell(grid.get(), &p), c.snapped) << c.point.x;
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        EXPECT_EQ(p.z, 4.0f);
    }
}

TEST(NavQuery, CellTypesAroundAPoint)
{
    const GridPtr grid = PictureGrid({"1..", ".#.", "..3"});
    NAV_Grid* grids[] = {grid.get()};
    NAV_GridList list{grids, 1, 0};
    NAV_ActivateGridList(&list);
    std::uint8_t out[64];
    // The two vectors are added before the cell is looked up: (1, 1) + (0.5, 0.5) falls in cell
    // (1, 1), the wall, which reads as 0x20.
    const MATH_Vector base = Point(1.0f, 1.0f), offset = Point(0.5f, 0.5f);
    ASSERT_EQ(NAV_CollectCellTypes(grid.get(), 0.5f, &base, &offset, out, 64), 1);
    EXPECT_EQ(out[0], 0x20);
    // Radius 1 gives the 3 by 3 cells around it, row by row from the lowest y, with x running
    // fastest. The last argument is the room in the output, and collecting stops when it is used
    // up, as the call with 4 shows.
    ASSERT_EQ(NAV_CollectCellTypes(grid.get(), 1.0f, &base, &offset, out, 64), 9);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 9), (std::vector<std::uint8_t>{1, 0, 0, 0, 0x20, 0, 0, 0, 3}));
    EXPECT_EQ(NAV_CollectCellTypes(grid.get(), 1.0f, &base, &offset, out, 4), 4);
    // Cells outside the window: the active grid's cell under them, else 32.
    const MATH_Vector corner = Point(0.0f, 0.0f), none = Point(0.5f, 0.5f);
    ASSERT_EQ(NAV_CollectCellTypes(grid.get(), 1.0f, &corner, &none, out, 64), 9);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 9), (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 0, 0, 0, 0x20}));
    // A radius far beyond the window reads at most the window's span around the cell.
    std::vector<std::uint8_t> many(40000);
    // The window is 3 cells wide, so the radius is cut to 3 cells each way: 7 x 7 = 49 entries.
    EXPECT_EQ(NAV_CollectCellTypes(grid.get(), 1e30f, &corner, &none, many.data(), 40000), 49);
    const MATH_Vector away = Point(50, 50);
    EXPECT_EQ(NAV_CollectCellTypes(grid.get(), 1.0f, &away, &none, out, 64), 0);
    // With the grid out of the active table, the five entries outside the window change from 0 to
    // 32, while the four inside it stay as they were.
    NAV_DeactivateGrid(grid.get(), 0);
    ASSERT_EQ(NAV_CollectCellTypes(grid.get(), 1.0f, &corner, &none, out, 64), 9);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 9), (std::vector<std::uint8_t>{32, 32, 32, 32, 1, 0, 32, 0, 0x20}));
}

TEST(NavQuery, ClearPosition)
{
    const GridPtr grid =
        PictureGrid({"........", "........", "........", "...#....", "........", "........", "........", "........"});
    MATH_Vector out;
    const MATH_Vector open = Point(6.3f, 6.6f, 2);
    NAV_FindClearPosition(0.5f, 0, grid.get(), &open, &out);
    EXPECT_EQ(out.x, 6.3f);
    EXPECT_EQ(out.y, 6.6f);
    EXPECT_EQ(out.z, 2.0f);
    // East of the wall cell (3, 3): pushed out along +x to clear it.
    const MATH_Vector near = Point(4.2f, 3.5f, 2);
    NAV_FindClearPosition(0.5f, 0, grid.get(), &near, &out);
    // The wall cell ends at x = 4, so at 4.2 the gap is 0.2, less than the radius of 0.5. The push
    // is along x alone, so y must not move.
    EXPECT_GT(out.x, 4.2f);
    EXPECT_FLOAT_EQ(out.y, 3.5f);
    // A NaN must not reach the output: x comes back as 0, although out still held the pushed
    // position from the call before.
    const MATH_Vector nan = Point(std::nanf(""), 3.5f);
    NAV_FindClearPosition(0.5f, 0, grid.get(), &nan, &out);
    EXPECT_EQ(out.x, 0.0f);
    NAV_FindClearPosition(1e30f, 0, grid.get(), &near, &out); // the window is all the scan takes
    EXPECT_EQ(out.x, 0.0f);
    NAV_FindClearPosition(0.5f, 0, nullptr, &near, &out);
    EXPECT_EQ(out.y, 0.0f);
}

TEST(NavQuery, BetweenWalls)
{
    // In the first grid both side cells of (2, 2) are walls when facing north, and neither is when
    // facing east. In the second, the west wall is beside the point and the east one is a row
    // further north at (3, 3). That counts when facing north, where it lies ahead, but not when
    // facing south, where it lies behind.
    const GridPtr both = PictureGrid({".....", ".....", ".#.#.", ".....", "....."});
    const GridPtr ahead = PictureGrid({".....", ".....", ".#...", "...#.", "....."});
    const MATH_Vector p = Point(2.5f, 2.5f);
    const MATH_Vector north{0, 1, 0}, south{0, -1, 0}, east{1, 0, 0};
    EXPECT_TRUE(NAV_IsBetweenWalls(both.get(), &p, &north));
    EXPECT_FALSE(NAV_IsBetweenWalls(both.get(), &p, &east));
    EXPECT_TRUE(NAV_IsBetweenWalls(ahead.get(), &p, &north));
    EXPECT_FALSE(NAV_IsBetweenWalls(ahead.get(), &p, &south));
}

// The sight line over the cells: the first wall it enters ends it, at the point where it enters; a line that
// leaves the window meets nothing; the start's own cell never blocks.
TEST(NavQuery, SightAlongADirection)
{
    // Rows from y = 0: walls at (5, 3), (2, 6) and (0, 0).
    const GridPtr grid =
        PictureGrid({"#.......", "........", "........", ".....#..", "........", "........", "..#.....", "........"});
    struct Case
    {
        const char* name;
        MATH_Vector from;
        MATH_Vector direction;
        int hit;
        float outX, outY;
    };
    // Both diagonals run exactly through cell corners. From (4.5, 4.5) along (-1, 1) the line gets
    // to (3, 6), the corner it shares with wall cell (2, 6), and that corner is the reported
    // point. From (3.5, 3.5) along (-1, -1) it reaches wall cell (0, 0) at (1, 1).
    const Case cases[] = {
        {"east into the wall", Point(2.5f, 3.5f, 1), {1, 0, 0}, 1, 5.0f, 3.5f},
        {"west along the same row: clear to the edge", Point(2.5f, 3.5f, 1), {-1, 0, 0}, 0, 0, 0},
        {"north-west diagonal into the wall at (2, 6)", Point(4.5f, 4.5f, 1), {-1, 1, 0}, 1, 3.0f, 6.0f},
        {"south-west diagonal into the corner wall", Point(3.5f, 3.5f, 1), {-1, -1, 0}, 1, 1.0f, 1.0f},
        {"a long direction is a direction", Point(2.5f, 3.5f, 1), {40, 0, 0}, 1, 5.0f, 3.5f},
        {"from inside a wall cell it looks out", Point(5.5f, 3.5f, 1), {1, 0, 0}, 0, 0, 0},
        {"straight up: no step in x or y", Point(2.5f, 3.5f, 1), {0, 0, 1}, 0, 0, 0},
        {"outside the grid", Point(-3.0f, 3.5f, 1), {1, 0, 0}, 0, 0, 0},
        {"a direction that is no number", Point(2.5f, 3.5f, 1), {std::nanf(""), 0, 0}, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The value -7 occurs in no expected result, so it shows whether a miss wrote to the
        // output. On a hit, z is that of the start.
        MATH_Vector out{-7, -7, -7};
        EXPECT_EQ(NAV_TestSight(&c.direction, grid.get(), &c.from, &out), c.hit) << c.name;
        if (c.hit)
        {
            EXPECT_NEAR(out.x, c.outX, 1e-5f) << c.name;
            EXPECT_NEAR(out.y, c.outY, 1e-5f) << c.name;
            EXPECT_EQ(out.z, 1.0f) << c.name;
        }
        else
        {
            EXPECT_EQ(out.x, -7.0f) << c.name << ": out left as it is";
        }
    }
    const MATH_Vector east{1, 0, 0}, from = Point(2.5f, 3.5f);
    MATH_Vector out;
    EXPECT_EQ(NAV_TestSight(&east, nullptr, &from, &out), 0);
}

TEST(NavQuery, LastPointNearAWall)
{
    const GridPtr grid =
        PictureGrid({"........", "........", "........", "........", "........", "...#....", "........", "........"});
    NAV_EnsureCellFilter(); // walls block
    // The wall is at (3, 5), so the third point, in cell (3, 4), is the last one beside it. The
    // result is that point's index plus one, 3, which leaves 0 free to mean that no point is near
    // a wall.
    const MATH_Vector path[6] = {Point(1.5f, 1.5f), Point(2.5f, 2.5f), Point(3.5f, 4.5f),
                                 Point(4.5f, 3.5f), Point(5.5f, 2.5f), Point(6.5f, 1.5f)};
    EXPECT_EQ(NAV_LastPointNearWall(nullptr, grid.get(), path, 6), 3);
    EXPECT_EQ(NAV_LastPointNearWall(nullptr, grid.get(), path, 2), 0);
    const MATH_Vector edge[2] = {Point(1.5f, 1.5f), Point(0.5f, 3.5f)}; // a neighbour outside the window
    EXPECT_EQ(NAV_LastPointNearWall(nullptr, grid.get(), edge, 2), 2);
}

TEST(NavQuery, Circles)
{
    struct Case
    {
        float x2, r1, r2;
        bool overlap, inside, intersect;
    };
    // The first circle sits at the origin and the second at (x2, 0). Both comparisons are strict:
    // at distance 2 = 1 + 1 the circles do not overlap, and at 1 + 1 = 2 the second is not inside
    // the first, while at 0.5 + 1 < 2 it is.
    const Case cases[] = {
        {2.0f, 1.0f, 1.0f, false, false, false}, // tangent outside
        {1.0f, 2.0f, 1.0f, true, false, true},   // tangent inside: the touching point twice
        {0.5f, 2.0f, 1.0f, true, true, false},   // nested
        {1.0f, 1.0f, 1.0f, true, false, true},   // crossing
        {0.0f, 1.0f, 1.0f, true, false, false},  // the same circle: no points
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(NAV_CirclesOverlap(0, 0, c.r1, c.x2, 0, c.r2), c.overlap) << c.x2;
        EXPECT_EQ(NAV_CircleInsideCircle(0, 0, c.r1, c.x2, 0, c.r2), c.inside) << c.x2;
        float ax = 9, ay = 9, bx = 9, by = 9;
        EXPECT_EQ(NAV_IntersectCircles(0, 0, c.r1, c.x2, 0, c.r2, &ax, &ay, &bx, &by), c.intersect) << c.x2;
        // Equal radii leave the crossing case alone. Two unit circles one apart meet half way, at
        // x = 0.5, with y = ±sqrt(1 - 0.25), and the positive y is expected first.
        if (c.intersect && c.r1 == c.r2)
        {
            EXPECT_FLOAT_EQ(ax, 0.5f);
            EXPECT_FLOAT_EQ(ay, std::sqrt(0.75f));
            EXPECT_FLOAT_EQ(by, -std::sqrt(0.75f));
        }
    }
}

} // namespace navstamps_test
