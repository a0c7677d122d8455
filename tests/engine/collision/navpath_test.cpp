/*
 * Checks the path search on small pictures, on two grids at different heights and on seeded random
 * maps. The tests call the search through Find, which returns its result together with the points
 * written, ordered from the goal back to the start. ValidChain then judges a path by the grid's
 * cells alone, without relying on the search's own bookkeeping. Several tests also confirm that
 * the nodes are back at state 0, since the search keeps its working state inside the grid and the
 * next query reuses it.
 */
#include "engine/collision/navpath.h"
#include "engine/collision/navtable.h"
#include "tests/engine/collision/nav_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

namespace navpath_test
{
// The default reach. It exceeds the diagonal of the largest map here, about 283 for 200 by 200
// cells, so a destination is not pulled towards the start unless a test passes a smaller reach.
constexpr float kFar = 1000.0f;

// The search's return value as it came, with as many points as it reports; a result of 0 or below
// leaves the list empty.
struct PathRun
{
    int result;
    std::vector<MATH_Vector> points;
};

PathRun Find(NAV_Grid* a, NAV_Grid* b, const MATH_Vector& start, const MATH_Vector& goal, int maxPoints = 256,
             float radius = 0.0f, std::uint32_t flags = 0, float reach = kFar, int spread = 127)
{
    // Room for at least one point, so the search gets a real buffer even when maxPoints is 0 or
    // negative. The -99 filling makes a point that was counted but not written stand out, as it
    // lies outside the grids used here.
    std::vector<MATH_Vector> out(static_cast<std::size_t>(maxPoints > 0 ? maxPoints : 1), MATH_Vector{-99, -99, -99});
    const int result =
        NAV_FindPath(nullptr, a, b, &start, &goal, out.data(), 7, 8, reach, spread, maxPoints, radius, flags);
    // Drops the filling behind the last reported point, so callers can use back() as the start's
    // end of the path.
    out.resize(static_cast<std::size_t>(result > 0 ? result : 0));
    return {result, out};
}

// Searches a single grid by passing it as both the start's and the goal's grid, with the default
// flags, reach and spread.
PathRun Find(NAV_Grid* grid, const MATH_Vector& start, const MATH_Vector& goal, int maxPoints = 256,
             float radius = 0.0f)
{
    return Find(grid, grid, start, goal, maxPoints, radius);
}

// The window cell of a point of the path.
std::pair<int, int> CellOf(const NAV_Grid* grid, const MATH_Vector& p)
{
    // A point outside the window fails the test but does not stop it; the caller still gets the
    // cell that the conversion wrote.
    int x, y;
    EXPECT_TRUE(NAV_PointToWindowCell(grid, &p, &x, &y));
    return {x, y};
}

// Consecutive points are 8-neighbours, no point is on a blocking cell, no diagonal cuts a blocking corner.
::testing::AssertionResult ValidChain(const NAV_Grid* grid, const std::vector<MATH_Vector>& points)
{
    // Each point is tested on its own first, then against the one before it, so the first point
    // needs only the cell test.
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const auto [x, y] = CellOf(grid, points[i]);
        if (NAV_NonzeroBlocks(NAV_GetCell(grid, x, y)))
        {
            return ::testing::AssertionFailure() << "point " << i << " on a blocking cell";
        }
        if (i == 0)
        {
            continue;
        }
        const auto [px, py] = CellOf(grid, points[i - 1]);
        const int dx = x - px, dy = y - py;
        // A step of (0, 0) is refused as well, so a path that repeats a cell in succession is not
        // a valid chain.
        if (std::abs(dx) > 1 || std::abs(dy) > 1 || (dx == 0 && dy == 0))
        {
            return ::testing::AssertionFailure() << "points " << i - 1 << " and " << i << " are not neighbours";
        }
        // The two cells beside the diagonal are tested, and one blocking cell is enough to fail: a
        // step from (1, 1) to (2, 2) needs both (2, 1) and (1, 2) open.
        if (dx && dy &&
            (NAV_NonzeroBlocks(NAV_GetCell(grid, px + dx, py)) || NAV_NonzeroBlocks(NAV_GetCell(grid, px, py + dy))))
        {
            return ::testing::AssertionFailure() << "points " << i - 1 << " and " << i << " cut a corner";
        }
    }
    return ::testing::AssertionSuccess();
}

MATH_Vector Centre(const NAV_Grid* grid, int x, int y)
{
    return NAV_CellCentre(grid, x, y);
}

// A grid of the picture at the origin and height.
GridPtr PlacedGrid(const std::vector<std::string>& rows, float originX, float originY, float height)
{
    // The row count serves as the block size, so a square picture becomes a grid of one block.
    tvm_tools::GridDesc desc = tvm_tools::GridFromPicture(rows, static_cast<std::int8_t>(rows.size()));
    desc.originX = originX;
    desc.originY = originY;
    desc.height = height;
    return ReadGrid(desc);
}

TEST(NavPath, SameCellGivesTheCentreAtTheGridsHeight)
{
    GridPtr grid = PlacedGrid({"....", "....", "....", "...."}, 0, 0, 2.5f);
    const PathRun run = Find(grid.get(), Point(1.2f, 1.7f, 2.5f), Point(1.9f, 1.1f, 2.5f));
    // Stops the test here on any other count, since the lines below index the first point.
    ASSERT_EQ(run.result, 1);
    // Start and goal both lie in cell (1, 1), whose centre is (1.5, 1.5); neither of the given
    // positions is returned.
    EXPECT_EQ(run.points[0].x, 1.5f);
    EXPECT_EQ(run.points[0].y, 1.5f);
    EXPECT_EQ(run.points[0].z, 2.5f);
    // A reach of 0 pulls any destination back onto the start.
    const PathRun collapsed = Find(grid.get(), grid.get(), Point(1.2f, 1.7f), Point(3.5f, 3.5f), 256, 0, 0, 0.0f);
    ASSERT_EQ(collapsed.result, 1);
    EXPECT_EQ(collapsed.points[0].x, 1.5f);
}

TEST(NavPath, LongPathsAreCutToTheLastPointsBeforeTheStart)
{
    // The picture is padded to 12 rows, but the lower wall closes off the added floor. Only the
    // corridor at y = 1 remains, so the path has exactly one point for each of its 12 cells.
    GridPtr grid = PictureGrid({"############", "............", "############"});
    const PathRun whole = Find(grid.get(), Point(0.5f, 1.5f), Point(11.5f, 1.5f));
    ASSERT_EQ(whole.result, 12);
    EXPECT_TRUE(ValidChain(grid.get(), whole.points));
    EXPECT_EQ(whole.points.front().x, 11.5f);
    const PathRun cut = Find(grid.get(), Point(0.5f, 1.5f), Point(11.5f, 1.5f), 5);
    ASSERT_EQ(cut.result, 5);
    for (int i = 0; i < 5; ++i)
    {
        // The five points kept are those nearest the start, still in goal-to-start order: 4.5,
        // 3.5, 2.5, 1.5, 0.5.
        EXPECT_EQ(cut.points[static_cast<std::size_t>(i)].x, 4.5f - static_cast<float>(i));
    }
    EXPECT_TRUE(NodesUntouched(grid.get()));
}

TEST(NavPath, AGoalOnAWallMovesToTheFirstFreeNeighbour)
{
    // The goal (3, 2) is a wall; of its neighbours in order (0,-1) is a wall and (1,0) is free.
    GridPtr grid = PictureGrid({".....", "...#.", "...#.", ".....", "....."});
    const PathRun run = Find(grid.get(), Point(0.5f, 2.5f), Point(3.5f, 2.5f));
    ASSERT_GT(run.result, 0);
    // The path begins at the centre of the replacement cell (4, 2), not at the goal that was asked
    // for.
    EXPECT_EQ(run.points.front().x, 4.5f);
    EXPECT_EQ(run.points.front().y, 2.5f);
    EXPECT_TRUE(ValidChain(grid.get(), run.points));
}

TEST(NavPath, DiagonalsBetweenWallsTouchingAtACornerAreNeverTaken)
{
    // The walls form an unbroken diagonal from (3, 0) to (0, 3) between start and goal. The only
    // ways through are diagonal steps such as (1, 1) to (2, 2), which pass between (2, 1) and (1,
    // 2), so no path may be found.
    GridPtr grid = PictureGrid({"...#", "..#.", ".#..", "#..."});
    EXPECT_EQ(Find(grid.get(), Point(0.5f, 0.5f), Point(3.5f, 3.5f)).result, 0);
    EXPECT_TRUE(NodesUntouched(grid.get()));
    grid->cells[2 + 1 * 4] = 0; // open (2, 1): the way round the corner
    const PathRun run = Find(grid.get(), Point(0.5f, 0.5f), Point(3.5f, 3.5f));
    EXPECT_GT(run.result, 0);
    EXPECT_TRUE(ValidChain(grid.get(), run.points));
}

// A goal walled in, far across a wide floor: the lists fill, the search gives up and every node is back
// at state 0; nothing is allocated.
TEST(NavPath, FullListsLeaveEveryNodeUntouched)
{
    tvm_tools::GridDesc desc;
    // A block's side is a signed byte and cannot hold 200, so the floor is made of 2 by 2 blocks
    // of 100 with the window over all four.
    desc.blocksX = desc.blocksY = desc.windowBlocksX = desc.windowBlocksY = 2;
    desc.blockSize = 100;
    desc.cells.assign(200 * 200, 0);
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            // Walls fill the square from (195, 195) to (197, 197); its middle is opened again
            // below, which leaves the goal's cell free but enclosed.
            desc.cells[static_cast<std::size_t>((195 + j) * 200 + 195 + i)] = 0x20;
        }
    }
    desc.cells[196 * 200 + 196] = 0;
    GridPtr grid = ReadGrid(desc);
    // Created after the grid, so that the grid's own memory is not counted against the searches.
    AllocBalance balance;
    for (const int spread : {127, 2000})
    {
        EXPECT_EQ(
            Find(grid.get(), grid.get(), Point(0.5f, 0.5f), Point(196.5f, 196.5f), 256, 0, 0, kFar, spread).result, 0);
        EXPECT_TRUE(NodesUntouched(grid.get()));
    }
    EXPECT_EQ(balance.Blocks(), 0);
}

TEST(NavPath, ClearanceKeepsThePathAwayFromWalls)
{
    GridPtr grid = PictureGrid({"..........", "..........", "..........", "...####...", "...####...", "..........",
                                "..........", "..........", "..........", ".........."});
    const PathRun run = Find(grid.get(), Point(1.5f, 1.5f), Point(5.5f, 8.5f), 256, 1.5f);
    ASSERT_GT(run.result, 0);
    for (std::size_t i = 1; i < run.points.size(); ++i)
    {
        // Looks at the point before i, so the last point, which is the start, is left out: the
        // caller chooses where it stands, and it need not have clearance.
        const auto [x, y] = CellOf(grid.get(), run.points[i - 1]);
        EXPECT_TRUE(NAV_HasClearance(1.5f, grid.get(), x, y)) << x << "," << y;
    }
    // A radius far larger than the window only costs the window.
    EXPECT_EQ(Find(grid.get(), Point(1.5f, 1.5f), Point(5.5f, 8.5f), 256, 1e30f).result, 0);
    // A radius that is not a number, a start with such a coordinate and a goal at infinity each
    // have to end with 0 instead of a path.
    EXPECT_EQ(Find(grid.get(), Point(1.5f, 1.5f), Point(5.5f, 8.5f), 256, std::nanf("")).result, 0);
    EXPECT_EQ(Find(grid.get(), Point(std::nanf(""), 1.5f), Point(5.5f, 8.5f)).result, 0);
    EXPECT_EQ(Find(grid.get(), Point(1.5f, 1.5f), Point(INFINITY, 8.5f)).result, 0);
}

TEST(NavPath, ClearanceTable)
{
    GridPtr grid = PictureGrid({".....", ".....", ".....", ".....", "....#"});
    NAV_EnsureCellFilter(); // the search's default; the test alone does not add it
    struct Case
    {
        float radius;
        int x, y;
        bool clear;
    };
    // The expected values agree with the distance from the cell's centre to the nearest edge of
    // the wall cell (4, 4), touching included. From (3, 3) it is about 0.71, between the radii 0.5
    // and 1.0. From (2, 4) it is exactly 1.5 and blocks at that radius, while from (2, 3) it is
    // about 1.58 and does not.
    const Case cases[] = {{0.0f, 4, 4, false}, {0.5f, 3, 3, true},  {1.0f, 3, 3, false},
                          {1.0f, 2, 3, true},  {1.5f, 2, 4, false}, {1.5f, 2, 3, true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(NAV_HasClearance(c.radius, grid.get(), c.x, c.y), c.clear) << c.radius << " " << c.x << "," << c.y;
    }
    EXPECT_EQ(NAV_StepCost(grid.get(), 4, 4, grid.get(), 0, 0), 3);
    EXPECT_EQ(NAV_StepCost(grid.get(), 1, 1, grid.get(), 0, 0), 2);
}

// Grid A at height 0 and grid B 2 above over the same floor, without link cells: each is searched alone
// and the result with more points wins, A's on a tie.
TEST(NavPath, GridsWithoutLinksFallBackToTheLongerResult)
{
    GridPtr a = PlacedGrid({"......", "......", "......", "......", "......", "......"}, 0, 0, 0.0f);
    // Row 2 is open only at x = 5, so the path on this grid must go round by that cell and needs
    // more than the 6 points of the straight line on the other grid.
    GridPtr detour = PlacedGrid({"......", "......", "#####.", "......", "......", "......"}, 0, 0, 2.0f);
    GridPtr same = PlacedGrid({"......", "......", "......", "......", "......", "......"}, 0, 0, 2.0f);
    const PathRun longer =
        Find(a.get(), detour.get(), Point(0.5f, 0.5f), Point(0.5f, 5.5f, 2), 256, 0, NAV_PATH_ACROSS_GRIDS);
    ASSERT_GT(longer.result, 6);
    // The height tells which grid's result was returned: 2 is the detour grid, 0 the first one.
    EXPECT_EQ(longer.points.front().z, 2.0f);
    EXPECT_TRUE(ValidChain(detour.get(), longer.points));
    const PathRun tie =
        Find(a.get(), same.get(), Point(0.5f, 0.5f), Point(0.5f, 5.5f, 2), 256, 0, NAV_PATH_ACROSS_GRIDS);
    ASSERT_EQ(tie.result, 6);
    EXPECT_EQ(tie.points.front().z, 0.0f);
    EXPECT_TRUE(NodesUntouched(a.get()) && NodesUntouched(detour.get()));
}

// Upper grid A (links of type 4) and lower grid B (type 2): the path runs from the destination through B's
// link cell and A's to the start.
TEST(NavPath, PathsAcrossGridsRunThroughLinkCells)
{
    GridPtr a = PlacedGrid({"......", "......", "......", "......", "......", ".....4"}, 0, 0, 3.0f);
    // With its origin at (5, 1), this grid's cell (0, 5) is centred at (5.5, 6.5), one unit beyond
    // the other grid's link cell at (5.5, 5.5). The destination (10.5, 1.5) is its cell (5, 0).
    GridPtr b = PlacedGrid({"......", "......", "......", "......", "......", "2....."}, 5, 1, 0.0f);
    const MATH_Vector start = Point(0.5f, 0.5f, 3);
    const MATH_Vector destination = Point(10.5f, 1.5f, 0);
    const PathRun run = Find(a.get(), b.get(), start, destination, 256, 0, NAV_PATH_ACROSS_GRIDS);
    ASSERT_GT(run.result, 2);
    EXPECT_EQ(run.points.front().x, 10.5f);
    EXPECT_EQ(run.points.front().z, 0.0f);
    EXPECT_EQ(run.points.back().x, 0.5f);
    EXPECT_EQ(run.points.back().z, 3.0f);
    std::size_t link = 0;
    // Points from the destination's grid come first, at height 0; the loop stops at the first
    // point that has left it.
    while (link < run.points.size() && run.points[link].z == 0.0f)
    {
        ++link;
    }
    // Both bounds are needed before indexing: the first protects link - 1, the second protects
    // link itself.
    ASSERT_GT(link, 0u);
    ASSERT_LT(link, run.points.size());
    EXPECT_EQ(run.points[link - 1].x, 5.5f); // B's link cell (0, 5) at origin (5, 1)
    EXPECT_EQ(run.points[link - 1].y, 6.5f);
    EXPECT_EQ(run.points[link].x, 5.5f); // A's link cell (5, 5)
    EXPECT_EQ(run.points[link].y, 5.5f);
    for (std::size_t i = link; i < run.points.size(); ++i)
    {
        EXPECT_EQ(run.points[i].z, 3.0f);
    }
}

// Random maps: every path is a chain of 8-neighbours from the goal to the start on no blocking cell and
// cutting no blocked corner; node states are all 0 afterwards; no search allocates.
TEST(NavPath, RandomMapsGiveValidChains)
{
    // A fixed seed repeats the same sequence on each run, so the map and query numbers printed by
    // a failure identify a case that can be reproduced.
    std::mt19937 random(3030);
    int found = 0;
    for (int map = 0; map < 40; ++map)
    {
        std::vector<std::string> rows(24, std::string(24, '.'));
        for (std::string& row : rows)
        {
            for (char& c : row)
            {
                c = random() % 100 < 25 ? '#' : '.';
            }
        }
        GridPtr grid = PictureGrid(rows);
        AllocBalance balance;
        for (int query = 0; query < 20; ++query)
        {
            // Draws until it hits an open cell, so neither end of a query is a wall and the
            // start's cell can be compared with the path's last point.
            const auto freeCell = [&]
            {
                for (;;)
                {
                    const int x = static_cast<int>(random() % 24), y = static_cast<int>(random() % 24);
                    if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '.')
                    {
                        return Point(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                    }
                }
            };
            const MATH_Vector start = freeCell();
            const MATH_Vector goal = freeCell();
            // Queries 0, 4, 8, 12 and 16 of each map ask for clearance, the others for none.
            const float radius = query % 4 == 0 ? 1.0f : 0.0f;
            const PathRun run = Find(grid.get(), start, goal, 256, radius);
            // Checked before failed searches are skipped, because those must restore the nodes
            // too.
            ASSERT_TRUE(NodesUntouched(grid.get()));
            if (run.result <= 0)
            {
                continue;
            }
            ++found;
            EXPECT_TRUE(ValidChain(grid.get(), run.points)) << map << " " << query;
            EXPECT_EQ(CellOf(grid.get(), run.points.back()), CellOf(grid.get(), start));
        }
        EXPECT_EQ(balance.Blocks(), 0);
    }
    // Queries without a path are skipped above, so this keeps the test from passing on nearly
    // nothing: more than 200 of the 800 must find one.
    EXPECT_GT(found, 200);
}

// The heap over the open list chooses exactly what the scan of the list chooses: identical paths on
// random maps, with and without clearance, including searches that fill the lists.
TEST(NavPath, HeapAndLinearScanChooseAlike)
{
    std::mt19937 random(777);
    int compared = 0;
    for (int map = 0; map < 30; ++map)
    {
        // Every third map is 60 cells wide to give the open list more to hold; the others stay at
        // 20.
        const int side = map % 3 == 0 ? 60 : 20;
        std::vector<std::string> rows(static_cast<std::size_t>(side), std::string(static_cast<std::size_t>(side), '.'));
        const unsigned density = 5 + random() % 30;
        for (std::string& row : rows)
        {
            for (char& c : row)
            {
                c = random() % 100 < density ? '#' : '.';
            }
        }
        GridPtr grid = PictureGrid(rows);
        for (int query = 0; query < 25; ++query)
        {
            // May land on a wall, unlike a draw limited to open cells, so moved goals and failed
            // searches are compared as well. C++ does not fix the order in which the two arguments
            // are drawn, so the points can differ between compilers, but both searches of a query
            // share them.
            const auto any = [&]
            {
                return Point(static_cast<float>(random() % static_cast<unsigned>(side)) + 0.5f,
                             static_cast<float>(random() % static_cast<unsigned>(side)) + 0.5f);
            };
            const MATH_Vector start = any(), goal = any();
            const float radius = query % 5 == 0 ? 1.5f : 0.0f;
            // This switch is global and stays set until changed, so it is turned off again
            // straight after the scan; otherwise the second search would compare the scan with
            // itself and later tests would run with it.
            NAV_LinearOpenScan = true;
            const PathRun scan = Find(grid.get(), start, goal, 256, radius);
            NAV_LinearOpenScan = false;
            const PathRun heap = Find(grid.get(), start, goal, 256, radius);
            // Equal counts must be established first, as the loop below indexes the second path by
            // the length of the first.
            ASSERT_EQ(scan.result, heap.result) << map << " " << query;
            for (std::size_t i = 0; i < scan.points.size(); ++i)
            {
                ASSERT_EQ(scan.points[i].x, heap.points[i].x);
                ASSERT_EQ(scan.points[i].y, heap.points[i].y);
            }
            // Counts only queries that gave a path, since two empty results agree without
            // comparing any choice of points; the final check wants more than 300 out of 750.
            compared += scan.result > 0;
        }
    }
    EXPECT_GT(compared, 300);
}

} // namespace navpath_test
