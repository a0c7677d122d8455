// The navigation grid natives over one active grid: locked cells, the filtered write and the cell-type
// list, the snap, the collection and rectangle limits, the path test's room, and the none values without
// a grid.
#include "engine/ai/natives/aigrid.h"
#include "engine/base/vec3.h"
#include "engine/collision/navtable.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "tests/engine/collision/nav_fixture.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace aigrid_test
{
class AiGridTest : public AiTest
{
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        NAV_ClearCellFilter(0);
        NAV_WriteFlags = 0;
    }
    void TearDown() override
    {
        NAV_Active = {};
        NAV_ClearCellFilter(0);
        NAV_WriteFlags = 0;
        NAV_FilterObjects[0] = NAV_FilterObjects[1] = nullptr;
        AiTest::TearDown();
    }
    // An empty active grid of 32 x 32 cells.
    NAV_Grid* Activate(float originX = 0.0f, float originY = 0.0f, float height = 0.0f)
    {
        tvm_tools::GridDesc desc = tvm_tools::GridFromPicture(std::vector<std::string>(32, std::string(32, '.')), 32);
        desc.originX = originX;
        desc.originY = originY;
        desc.height = height;
        m_grid = ReadGrid(desc);
        NAV_Active.count = 1;
        NAV_Active.slots[0] = m_grid.get();
        return m_grid.get();
    }
    static std::uint8_t Cell(const NAV_Grid* grid, int x, int y) { return NAV_GetCell(grid, x, y); }
    GridPtr m_grid;
};

TEST_F(AiGridTest, ALockedCellKeepsItsValue)
{
    const NAV_Grid* grid = Activate();
    const MATH_Vector p = Point(3.5f, 4.5f);
    AI_Grid_SetCellAtPoint(&p, -1);
    EXPECT_EQ(Cell(grid, 3, 4), 0xFF);
    AI_Grid_SetCellAtPoint(&p, 5);
    NAV_WriteFlags = 1;
    AI_Grid_WriteCellFiltered(&p, 5);
    EXPECT_EQ(Cell(grid, 3, 4), 0xFF);
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&p), 63);
    EXPECT_EQ(AI_Grid_IsPointInside(&p), 1);
}

// The filtered write leaves a cell the list matches (with an empty list: one with a class bit) unless
// write flag bit 0 is set, and writes the value's low seven bits.
TEST_F(AiGridTest, TheFilteredWriteFollowsTheListAndTheWriteFlag)
{
    struct Case
    {
        std::vector<int> types; // empty: the default list
        std::uint8_t cell;
        std::uint32_t flags;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {{}, 0x20, 0, 0x20},  {{}, 0x20, 1, 0x07},  {{}, 0x05, 0, 0x07},  {{}, 0x00, 0, 0x07},
        {{3}, 0x13, 0, 0x13}, {{3}, 0x40, 0, 0x07}, {{3}, 0x03, 0, 0x03}, {{3, 0x40}, 0x40, 0, 0x40},
    };
    NAV_Grid* grid = Activate();
    const MATH_Vector p = Point(7.2f, 9.9f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.cell) + " " + std::to_string(c.flags));
        AI_Grid_ClearCellTypes();
        for (int type : c.types)
        {
            AI_Grid_AddCellType(type);
        }
        AI_Grid_SetWriteFlags(static_cast<std::int32_t>(c.flags));
        AI_Grid_SetCellAtPoint(&p, c.cell);
        AI_Grid_WriteCellFiltered(&p, 0x87);
        EXPECT_EQ(Cell(grid, 7, 9), c.expected);
    }
}

TEST_F(AiGridTest, TheListHoldsTwentyEightValues)
{
    AI_Grid_ClearCellTypes();
    for (int i = 0; i < 28; ++i)
    {
        EXPECT_EQ(AI_Grid_AddCellType(i + 1), i);
    }
    EXPECT_EQ(AI_Grid_AddCellType(5), 4);
    EXPECT_EQ(AI_Grid_AddCellType(100), -1);
}

TEST_F(AiGridTest, SnapGivesTheCellCentreAtTheGridHeight)
{
    Activate(0.0f, -10.0f, 2.0f);
    struct Case
    {
        MATH_Vector point;
        MATH_Vector expected;
        int inside;
    };
    const Case cases[] = {
        {{10.7f, -3.2f, 5.0f}, {10.5f, -3.5f, 2.0f}, 1},
        {{-4.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 2.0f}, 0},    // before the origin: column 0
        {{40.0f, 30.0f, 0.0f}, {31.5f, 21.5f, 2.0f}, 0}, // past the far corner: the last cell
    };
    for (const Case& c : cases)
    {
        MATH_Vector out;
        EXPECT_EQ(AI_Grid_SnapToCell(&c.point, &out), c.inside);
        EXPECT_FLOAT_EQ(out.x, c.expected.x);
        EXPECT_FLOAT_EQ(out.y, c.expected.y);
        EXPECT_FLOAT_EQ(out.z, c.expected.z);
    }
}

TEST_F(AiGridTest, CollectionIsBoundByTheCountAndTheArray)
{
    Activate();
    struct Case
    {
        float radius;
        int count;
        int capacity;
        int written;
    };
    const Case cases[] = {
        {0.5f, 100, 100, 1}, {1.0f, 100, 100, 9}, {1.5f, 100, 100, 25},
        {1.5f, 4, 100, 4},   {1.5f, 100, 6, 6},   {1.5f, -2, 100, 0},
    };
    const MATH_Vector p = Point(10.5f, 10.5f);
    const MATH_Vector offset = Point(0.0f, 0.0f);
    for (const Case& c : cases)
    {
        std::vector<std::int32_t> values(101, -7);
        EXPECT_EQ(AI_Grid_CollectFromPoint(c.radius, &p, &offset, values.data(), c.capacity, c.count), c.written);
        EXPECT_EQ(values[static_cast<std::size_t>(c.written)], -7) << c.radius << " " << c.count;
    }
}

TEST_F(AiGridTest, RectanglesOfTwoHundredCellsAreRefused)
{
    const NAV_Grid* grid = Activate();
    const MATH_Vector from = Point(0.2f, 0.2f);
    const MATH_Vector to10 = Point(9.9f, 9.9f);
    const MATH_Vector to20 = Point(19.9f, 9.9f);
    EXPECT_EQ(AI_Grid_StampRect(&from, &to20, 7), 0);
    EXPECT_EQ(Cell(grid, 0, 0), 0);
    EXPECT_EQ(AI_Grid_StampRect(&from, &to10, 7), 1);
    int written = 0;
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            written += Cell(grid, x, y) == 7;
        }
    }
    EXPECT_EQ(written, 100);
}

TEST_F(AiGridTest, FreeCellTowardATarget)
{
    const NAV_Grid* grid = Activate();
    OBJ_GameObject* object = OBJ_GameObject_Create(0);
    const MATH_Vector position = Point(2.5f, 2.5f, 1.0f);
    MATH_SetTranslation(object->matrices, &position);
    MATH_Vector out;
    // At most the distance from the object, 0 counting as 1; the candidate's z kept.
    const MATH_Vector target = Point(12.5f, 2.5f, 1.0f);
    AI_Grid_FindFreeCellToward(object, &target, 4.0f, &out);
    EXPECT_FLOAT_EQ(out.x, 6.5f);
    EXPECT_FLOAT_EQ(out.y, 2.5f);
    EXPECT_FLOAT_EQ(out.z, 1.0f);
    AI_Grid_FindFreeCellToward(object, &target, 0.0f, &out);
    EXPECT_FLOAT_EQ(out.x, 3.5f);
    // A blocked candidate gives its first free neighbour, (-1, 0) first.
    const MATH_Vector wall = Point(3.5f, 2.5f);
    AI_Grid_SetCellAtPoint(&wall, 0x20);
    AI_Grid_FindFreeCellToward(object, &target, 0.0f, &out);
    EXPECT_FLOAT_EQ(out.x, 2.5f);
    EXPECT_EQ(Cell(grid, 3, 2), 0x20);
    // A target where the object stands has no direction.
    AI_Grid_FindFreeCellToward(object, &position, 4.0f, &out);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 0.0f);
    OBJ_GameObject_Remove(object, 0);
}

TEST_F(AiGridTest, ThePathTestWritesNoMoreThanItsRoom)
{
    Activate();
    OBJ_GameObject marker{};
    NAV_FilterObjects[1] = &marker;
    std::vector<MATH_Vector> result(5, Point(-1.0f, -1.0f));
    const MATH_Vector from = Point(1.5f, 1.5f);
    const MATH_Vector to = Point(20.5f, 1.5f);
    EXPECT_EQ(AI_Grid_TestSegment(nullptr, result.data(), 4, &from, &to, 0, 0, 100, 50, 10, 0.0f, 0), 4);
    EXPECT_EQ(result[4].x, -1.0f);
    EXPECT_FLOAT_EQ(result[3].x, 1.5f); // the start cell ends the list
    EXPECT_EQ(NAV_FilterObjects[1], nullptr);
    EXPECT_EQ(NAV_PathTestFlag, 1u);
}

// 12668 answers the cleared position p + C, the point moved by the walls' correction with its z kept, not
// the correction itself; (0, 0, 0) when no clear position is found.
TEST_F(AiGridTest, TheClearPositionIsThePointMovedOutOfTheWalls)
{
    Activate();
    const MATH_Vector wall = Point(3.5f, 3.5f);
    AI_Grid_SetCellAtPoint(&wall, 0x20);
    struct Case
    {
        MATH_Vector point;
        MATH_Vector expected;
    };
    const Case cases[] = {
        {{6.3f, 6.6f, 2.0f}, {6.3f, 6.6f, 2.0f}}, // no wall in reach: C = 0
        {{4.2f, 3.5f, 2.0f}, {4.5f, 3.5f, 2.0f}}, // east of the wall: C = (0.3, 0)
        {{3.5f, 4.3f, 2.0f}, {3.5f, 4.5f, 2.0f}}, // north of it: C = (0, 0.2)
        {{3.3f, 3.5f, 2.0f}, {2.5f, 3.5f, 2.0f}}, // inside its west half: out to the west
        {{3.5f, 3.5f, 2.0f}, {0.0f, 0.0f, 0.0f}}, // its centre: no direction, still walled
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.point.x) + " " + std::to_string(c.point.y));
        CallOn(nullptr, 12668, {0.5f, 0, c.point});
        ASSERT_EQ(AI_StackCount, 1u);
        const MATH_Vector out = AI_Stack_TakeVector();
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-5f);
        EXPECT_EQ(out.z, c.expected.z);
    }
}

TEST_F(AiGridTest, WithoutAGridEveryLookUpGivesItsNoneValue)
{
    const MATH_Vector p = Point(1.5f, 1.5f);
    MATH_Vector out = Point(9.0f, 9.0f);
    EXPECT_EQ(AI_Grid_GetCount(), 0);
    EXPECT_EQ(AI_Grid_GetLargestSpan(), 0);
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&p), 0);
    EXPECT_EQ(AI_Grid_IsPointInside(&p), 0);
    EXPECT_EQ(AI_Grid_SnapToCell(&p, &out), 0);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(AI_Grid_StampShape(&p, 2, 5), 0);
    EXPECT_EQ(AI_Grid_StampRect(&p, &p, 5), 0);
    EXPECT_EQ(AI_Grid_StampPair(&p, 0, 5, &p), 0);
    EXPECT_EQ(AI_Grid_StampDisc(&p, &out, 1, 0.4f, 5), 0);
    EXPECT_EQ(AI_Grid_PathClearance(&p, 1, 1), 0);
    std::int32_t values[4] = {};
    EXPECT_EQ(AI_Grid_CollectFromPoint(2.0f, &p, &p, values, 4, 4), 0);
    AI_Grid_QueryFromPoint(1.0f, 0, &p, &out);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(AI_Grid_TestSegment(nullptr, &out, 1, &p, &p, 0, 0, 10, 10, 10, 0.0f, 0), 0);
    AI_Grid_SetCellAtPoint(&p, 5);
    AI_Grid_WriteCellFiltered(&p, 5);
}

TEST_F(AiGridTest, TheLargestSpanCountsTheCellsOfALoadedGridAlongBothAxes)
{
    Activate();
    EXPECT_EQ(AI_Grid_GetLargestSpan(), 64) << "32 by 32 cells";
}

// The sight test looks from the object's position along its sight: a wall three cells ahead answers 1, none
// answers 0, and its handler keeps the stack balanced.
TEST_F(AiGridTest, TheSightTestMeetsAWallAlongTheSight)
{
    Activate();
    OBJ_GameObject* object = OBJ_GameObject_Create(0);
    object->matrices[0].m[3][0] = 10.5f;
    object->matrices[0].m[3][1] = 10.5f;
    MATH_Vector sight;
    OBJ_GetSight(object, &sight);
    ASSERT_TRUE(sight.x != 0.0f || sight.y != 0.0f);
    EXPECT_EQ(AI_Grid_TestSight(object), 0) << "an empty grid";
    const MATH_Vector wall = Point(10.5f + 3.0f * sight.x, 10.5f + 3.0f * sight.y);
    AI_Grid_SetCellAtPoint(&wall, 0x20);
    EXPECT_EQ(AI_Grid_TestSight(object), 1);
    AI_ClearStacks();
    AI_CallObject = object;
    CallNative(12665);
    EXPECT_EQ(AI_StackCount, 1u);
    EXPECT_EQ(TopInt(), 1);
    OBJ_GameObject_Remove(object, 0);
}

} // namespace aigrid_test
