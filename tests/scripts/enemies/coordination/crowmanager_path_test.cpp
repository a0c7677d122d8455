/*
 * Runs the crow manager's path functions on a live manager instance: simplifying a run of points,
 * judging a cell value and searching a grid. The fixture makes the manager actor; each test writes
 * the manager's variables directly, calls one function and reads the variables back. A search
 * needs a grid in the global NAV_Active, which Floor puts there and TearDown takes away. Found
 * points are stored goal first, so a crow begins at the high end of the run.
 */
#include "scripts/enemies/coordination/crowmanager.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/navtable.h"
#include "scripts/enemies/coordination/crow.h"
#include "scripts/enemies/coordination/crow_vars.h"
#include "scripts/enemies/coordination/crowmanager_vars.h"
#include "scripts/kit/vars.h"
#include "tests/engine/collision/nav_fixture.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripts;

namespace crowmanager_path_test
{
using namespace scripts::CrowManager;

class CrowPathTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&kModel, &Crow::kModel});
        managerObject = Actor(kModel);
        manager = RefOf(managerObject);
    }
    void TearDown() override
    {
        // The table is global and its slot borrows a raw pointer from the grid member, so it is
        // emptied before the fixture frees that grid.
        NAV_Active = {};
        ScriptTest::TearDown();
    }
    AI_Instance* Self() { return AI_InstanceOfObject(managerObject); }
    // A walkable grid from (-16, -16) to (16, 16) at height 0.
    void Floor()
    {
        // 32 rows of 32 open cells over 32 units make each cell 1 unit wide.
        tvm_tools::GridDesc desc = tvm_tools::GridFromPicture(std::vector<std::string>(32, std::string(32, '.')), 32);
        desc.originX = -16.0f;
        desc.originY = -16.0f;
        grid = ReadGrid(desc);
        NAV_Active.count = 1;
        NAV_Active.slots[0] = grid.get();
    }
    void SetPoints(const std::vector<MATH_Vector>& points)
    {
        // Writes every place, not just the given ones. The filler (9, 9, 9) overwrites what the
        // last case left, so a zero end mark found later must come from the function itself.
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(kPathPoints); ++i)
        {
            SetAt(Self(), mav_PathPoints, i,
                  i < static_cast<std::int32_t>(points.size()) ? points[i] : MATH_Vector{9, 9, 9});
        }
    }

    OBJ_GameObject* managerObject = nullptr;
    ObjRef manager = kNoObject;
    // Owns the grid that NAV_Active.slots[0] points to.
    GridPtr grid;
};

TEST_F(CrowPathTest, SimplifyingKeepsOnlyThePointsWhereTheDirectionChanges)
{
    struct Case
    {
        const char* name;
        std::vector<MATH_Vector> points;
        std::int32_t n;
        std::vector<MATH_Vector> kept; // then the end mark
        std::int32_t count;
    };
    // In the corner case the steps are (1,0), (1,0), (0,1), (0,1), so only the ends and (2,0,0)
    // survive. In the last case the path turns at (1,1,0), yet both steps are diagonal and the
    // turn is dropped.
    const Case cases[] = {
        {"none", {}, 0, {}, -1},
        {"one point", {{1, 0, 0}}, 1, {}, 0},
        {"two points stay", {{0, 0, 0}, {1, 0, 0}}, 2, {{0, 0, 0}, {1, 0, 0}}, 2},
        {"a straight line collapses",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}},
         5,
         {{0, 0, 0}, {4, 0, 0}},
         2},
        {"a corner stays",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}},
         5,
         {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}},
         3},
        {"two diagonals of equal components are one",
         {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, -1, 0}, {4, -2, 0}},
         5,
         {{0, 0, 0}, {4, -2, 0}},
         2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetPoints(c.points);
        // 77 is no expected count, so a call that writes nothing fails, also in the cases that
        // expect -1 or 0.
        std::int32_t count = 77;
        fn_Path_Simplify(manager, &count, c.n);
        EXPECT_EQ(count, c.count);
        for (std::size_t i = 0; i < c.kept.size(); ++i)
        {
            const MATH_Vector p = GetAt(Self(), mav_PathPoints, static_cast<std::int64_t>(i));
            EXPECT_EQ(p.x, c.kept[i].x) << i;
            EXPECT_EQ(p.y, c.kept[i].y) << i;
        }
        // The mark sits right behind the kept points, at index 3 for the corner case. With a count
        // of -1 or 0 no mark is looked for.
        if (count > 0)
        {
            const MATH_Vector mark = GetAt(Self(), mav_PathPoints, count);
            EXPECT_TRUE(mark.x == 0 && mark.y == 0 && mark.z == 0) << "the end mark";
        }
    }
    // A count beyond the 30 points is cut to them: the last point moves to the last place kept.
    std::vector<MATH_Vector> line;
    for (int i = 0; i < 30; ++i)
    {
        line.push_back({static_cast<float>(i), 0, 0});
    }
    SetPoints(line);
    std::int32_t count = 0;
    fn_Path_Simplify(manager, &count, 1000);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(GetAt(Self(), mav_PathPoints, 1).x, 29.0f);
}

TEST_F(CrowPathTest, CellsOddOrOfTypeTwoAreRefused)
{
    // 2 and 0x22 are refused while 4 and 0x24 are accepted, so the added 0x20 does not change the
    // answer.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 1}, {1, 0},    {2, 0}, {0x22, 0},
                                                           {4, 1}, {0x24, 1}, {3, 0}};
    for (const auto& [value, accepted] : cases)
    {
        std::int32_t out = -1;
        fni_Path_CellAccepted(manager, &out, value);
        EXPECT_EQ(out, accepted) << value;
    }
}

TEST_F(CrowPathTest, AGoalMoreThanFifteenAboveIsNotSearchedAndAFailureOnlyClearsItsMark)
{
    Floor();
    OBJ_GameObject* crow = Actor(Crow::kModel, false);
    AI_Obj_SetPosition(crow, {-10.0f, -10.0f, 0.0f});
    struct Case
    {
        const char* name;
        float height;
        std::int32_t failedBefore;
        bool searched;
    };
    // The crow stands at height 0, so the goal height is the climb. Exactly 15.0 is still
    // searched, and at height 1 the failure mark alone stops the search.
    const Case cases[] = {
        {"15.01 above", 15.01f, 0, false},
        {"a failure mark", 1.0f, 1, false},
        {"15.0 above", 15.0f, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Set(Self(), mi_PathPointIndex, 5);
        Set(Self(), mf_PathRecalcTimer, 0.0f);
        Set(Self(), mi_PathFailed, c.failedBefore);
        fn_Path_Find(manager, RefOf(crow), {10.0f, 10.0f, c.height});
        // The timer is the trace of a search: it goes from 0 to 0.5 only when one was made.
        EXPECT_EQ(Get(Self(), mf_PathRecalcTimer), c.searched ? 0.5f : 0.0f);
        if (!c.searched)
        {
            // Starting from 5, the index shows that a refused call drops the old path.
            EXPECT_EQ(Get(Self(), mi_PathPointIndex), -1);
            EXPECT_EQ(Get(Self(), mi_PathFailed), 0);
        }
    }
    // Outside any grid nothing changes.
    Set(Self(), mi_PathPointIndex, 5);
    // The floor ends at 16, so a goal at 100 lies on no grid, and the old index 5 is kept rather
    // than set to -1.
    fn_Path_Find(manager, RefOf(crow), {100.0f, 100.0f, 0.0f});
    EXPECT_EQ(Get(Self(), mi_PathPointIndex), 5);
    EXPECT_EQ(m_diagnostics.back(), "NO PAth found because there is NO grid Available");
}

TEST_F(CrowPathTest, ASearchAcrossTheFloorGivesTheCrowItsFirstPoint)
{
    Floor();
    OBJ_GameObject* crow = Actor(Crow::kModel, false);
    AI_Obj_SetPosition(crow, {-10.0f, -10.0f, 0.0f});
    Crow::fn_SetLeader(RefOf(crow), 1);
    const MATH_Vector goal{10.0f, 6.0f, 0.0f};
    fn_Path_Find(manager, RefOf(crow), goal);
    const std::int32_t index = Get(Self(), mi_PathPointIndex);
    // Fatal, because index - 1 is used as an array place next.
    ASSERT_GE(index, 1);
    EXPECT_EQ(Get(Self(), mi_PathFailed), 0);
    // The index is one past the point to fly to, so the crow's steer target equals entry index -
    // 1.
    const MATH_Vector first = GetAt(Self(), mav_PathPoints, index - 1);
    const MATH_Vector steer = Get(AI_InstanceOfObject(crow), Crow::mv_SteerTarget);
    EXPECT_EQ(steer.x, first.x);
    EXPECT_EQ(steer.y, first.y);
    const MATH_Vector end = GetAt(Self(), mav_PathPoints, 0);
    // One cell of tolerance.
    EXPECT_NEAR(end.x, goal.x, 1.0f);
    EXPECT_NEAR(end.y, goal.y, 1.0f);
}

} // namespace crowmanager_path_test
