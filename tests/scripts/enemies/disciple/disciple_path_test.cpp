// A Disciple's grid paths: the search round a wall to the main actor, the clean-up and keeping off walls,
// the walk, the occupation mark and the delays between searches.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

namespace disciple_path_test
{
using namespace disciple_fixture;

// Runs the path functions on a real grid and reads the results from the instance block and the
// cells. A search stores the path backwards, with the destination at index 0, and mi_Path_Index
// names the point to walk to next; following counts it down to -1, the value for no path. The
// occupation mark, cell value 32, moves with the Disciple and gives the old cell its value back. A
// moved Disciple needs fn_Self_Update before the path and grid functions, which MoveTo takes care
// of.
class DisciplePathTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
    }
    // A wall of cells of value 2 at x 1 to 2, from y -3 to 4: between the Disciple (2.0, 0.5) and the main
    // actor at the origin.
    void Wall()
    {
        // Steps of one unit from centre to centre mark seven cells; halves are exact in floating
        // point, so the last one at 3.5 is not missed.
        for (float y = -2.5f; y <= 3.5f; y += 1.0f)
        {
            const MATH_Vector p{1.5f, y, 0.0f};
            AI_Grid_SetCellAtPoint(&p, 2);
        }
    }
    void Path(const std::vector<MATH_Vector>& points)
    {
        for (std::int32_t i = 0; i < 30; ++i)
        {
            // All 30 entries are written, with zeros after the given points, so nothing of an
            // earlier path is left to confuse a check.
            SetAt(Block(), D::v_Path, i, i < static_cast<std::int32_t>(points.size()) ? points[i] : MATH_Vector{});
        }
    }
    MATH_Vector Point(std::int32_t i) { return GetAt(Block(), D::v_Path, i); }
    std::int32_t CleanUp(std::int32_t n)
    {
        // -9 is not among the expected answers, so a result left unwritten shows; -1 would not do,
        // being the answer for an empty path.
        std::int32_t out = -9;
        D::fni_Path_CleanUp(disciple, &out, n);
        return out;
    }
    void MoveTo(const MATH_Vector& p)
    {
        AI_Obj_SetPosition(discipleObject, p);
        D::fn_Self_Update(disciple);
    }
};

TEST_F(DisciplePathTest, ThePathGoesRoundTheWallAndTheWalkEndsAtTheMainActorsCell)
{
    Wall();
    AI_Instance* b = Block();
    D::fn_Path_Find(disciple, PositionOf(kMainActor));
    const std::int32_t last = Get(b, D::mi_Path_Index);
    // One point would be a straight walk to the destination; a way round the wall needs at least
    // one more.
    ASSERT_GE(last, 1);
    EXPECT_EQ(Get(b, D::mi_Path_Status), 1);
    EXPECT_FLOAT_EQ(Point(0).x, 0.5f) << "the destination's cell centre first";
    EXPECT_FLOAT_EQ(Point(0).y, 0.5f);
    for (std::int32_t i = 1; i <= last; ++i)
    {
        const MATH_Vector p = Point(i);
        // The mask takes the occupation mark 0x20 off, so a marked cell is still compared by its
        // own value.
        EXPECT_NE(AI_Grid_GetCellAtPoint(&p) & 0x1F, 2) << "no point on the wall, " << i;
        EXPECT_FALSE(p.x == Point(i - 1).x && p.y == Point(i - 1).y);
    }
    EXPECT_FLOAT_EQ(Get(b, D::f_Path_Wait), 1.5f);
    EXPECT_FLOAT_EQ(Get(b, D::f_Path_RetryDelay), 0.5f);
    const MATH_Vector here = Get(b, D::v_Position);
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&here), 32) << "the own mark is back";

    std::int32_t steps = 0;
    // MoveTo lands exactly on the point, so each round should use up one: from index last down to
    // -1 takes last + 1 steps. The limit of 40 ends a walk that makes no headway.
    while (Get(b, D::mi_Path_Index) >= 0 && steps < 40)
    {
        MoveTo(Point(Get(b, D::mi_Path_Index)));
        D::fn_Path_Follow(disciple);
        D::fn_Grid_UpdateOccupation(disciple);
        ++steps;
    }
    EXPECT_EQ(Get(b, D::mi_Path_Index), -1);
    EXPECT_LE(steps, last + 1);
    const MATH_Vector end = PositionOf(disciple);
    EXPECT_FLOAT_EQ(end.x, 0.5f);
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&end), 32) << "the mark followed the Disciple";
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&here), 0) << "the first cell has its value back";
}

TEST_F(DisciplePathTest, SearchesWaitForTheDelaysAndTheHeightLimit)
{
    AI_Instance* b = Block();
    const MATH_Vector far{-6.5f, 0.5f, 0.0f};
    D::fn_Path_Find(disciple, far);
    ASSERT_GE(Get(b, D::mi_Path_Index), 0);
    // Starts at the opposite of the expected answer, so the 0 must have been written by the call.
    std::int32_t idle = 1;
    Enemies_FightManager::fni_IsIdle(RefOf(fightObject), &idle);
    EXPECT_EQ(idle, 0) << "the shared delay holds every actor's search";
    std::int32_t may = 1;
    D::fni_Path_CanSearch(disciple, &may);
    EXPECT_EQ(may, 0);
    D::fn_Path_Clear(disciple);
    D::fn_Path_Find(disciple, far);
    EXPECT_EQ(Get(b, D::mi_Path_Index), -1) << "within the Disciple's wait no search";
    EXPECT_EQ(Get(b, D::mi_Nav_Mode), 1);

    struct Case
    {
        MATH_Vector destination;
        std::int32_t status;
        std::int32_t index; // -2: a new path
        float wait;
    };
    const MATH_Vector own = Get(b, D::v_Position);
    // A destination 0.2 away ends with status 2 and leaves the path index alone. At height 15.5
    // the status is 2 as well, but the path is dropped; 15.0 is still searched and starts a new
    // wait.
    const Case cases[] = {
        {{own.x + 0.2f, own.y, own.z}, 2, 7, 0.0f},
        {{-6.5f, 0.5f, 15.5f}, 2, -1, 0.0f},
        {{-6.5f, 0.5f, 15.0f}, 1, -2, 1.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.destination.z);
        // Clearing the Disciple's own wait is enough for fn_Path_Find to search again, though the
        // shared delay is not reset and no frame has passed. The 7 and 9 below are markers that
        // show which fields a case writes.
        Set(b, D::f_Path_Wait, 0.0f);
        Set(b, D::mi_Path_Index, 7);
        Set(b, D::mi_Path_Status, 9);
        D::fn_Path_Find(disciple, c.destination);
        EXPECT_EQ(Get(b, D::mi_Path_Status), c.status);
        EXPECT_FLOAT_EQ(Get(b, D::f_Path_Wait), c.wait);
        if (c.index == -2)
        {
            EXPECT_GE(Get(b, D::mi_Path_Index), 0);
        }
        else
        {
            EXPECT_EQ(Get(b, D::mi_Path_Index), c.index);
        }
    }
}

TEST_F(DisciplePathTest, ATargetWithAttackersHoldsTheNextSearchLonger)
{
    AI_Instance* b = Block();
    const ObjRef fight = RefOf(fightObject);
    ASSERT_GE(Register(), 0);
    AI_Obj_ChangeControlFlags(discipleObject, kControlActive, 0);
    OBJ_GameObject* other = Actor(fighter_models::kTestFighter, false);
    AI_Obj_ChangeControlFlags(other, kControlActive, 0);
    Enemies_FightManager::fn_RegisterActor(fight, RefOf(other));
    Enemies_FightManager::fn_Actor_SetTarget(fight, kMainActor, RefOf(other));
    D::fn_Target_Set(disciple, kMainActor);
    std::int32_t attackers = 0;
    Enemies_FightManager::fni_Target_HasAttackers(fight, &attackers, disciple, kMainActor, 0);
    ASSERT_EQ(attackers, 1);
    // The other actor already has the main actor as its target, so the wait is 3.0 instead of the
    // 1.5 of a search without attackers.
    D::fn_Path_Find(disciple, {-6.5f, 0.5f, 0.0f});
    EXPECT_FLOAT_EQ(Get(b, D::f_Path_Wait), 3.0f);
    Enemies_FightManager::fn_UnregisterActor(fight, RefOf(other));
    Enemies_FightManager::fn_UnregisterActor(fight, disciple);
}

TEST_F(DisciplePathTest, TheCleanUpDropsStraightAndMirroredStepsAndCountsAsThePartSays)
{
    struct Case
    {
        const char* name;
        std::vector<MATH_Vector> points;
        std::int32_t count;
        std::int32_t cleaned;
        std::vector<float> xs;
    };
    // A middle point goes when the steps around it are equal, or mirror each other as (1, 1) and
    // (1, -1) do; the corner's (1, 0) and (0, 1) stay. The answer is not simply the number of
    // points left: a single point gives 0 although it stays in the array, and a count of zero or
    // less gives -1.
    const Case cases[] = {
        {"three along a line", {{0.5f, 0.5f, 0}, {1.5f, 0.5f, 0}, {2.5f, 0.5f, 0}}, 3, 2, {0.5f, 2.5f}},
        {"mirrored diagonals", {{0.5f, 0.5f, 0}, {1.5f, 1.5f, 0}, {2.5f, 0.5f, 0}}, 3, 2, {0.5f, 2.5f}},
        {"a corner", {{0.5f, 0.5f, 0}, {1.5f, 0.5f, 0}, {1.5f, 1.5f, 0}}, 3, 3, {0.5f, 1.5f, 1.5f}},
        {"one point", {{0.5f, 0.5f, 0}}, 1, 0, {0.5f}},
        {"two the same", {{0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}}, 2, 1, {0.5f, 0.0f}},
        {"none", {}, 0, -1, {}},
        {"a negative count", {}, -4, -1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Path(c.points);
        EXPECT_EQ(CleanUp(c.count), c.cleaned);
        for (std::size_t i = 0; i < c.xs.size(); ++i)
        {
            EXPECT_FLOAT_EQ(Point(static_cast<std::int32_t>(i)).x, c.xs[i]) << i;
        }
        if (c.cleaned >= 1 && c.cleaned < 29)
        {
            EXPECT_FLOAT_EQ(Point(c.cleaned).x, 0.0f) << "the entry after the list is zeroed";
        }
    }
    // The first pass turns 2 into 1, and the second, given 1, answers 0 as for a single point.
    Path({{0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}});
    EXPECT_EQ(CleanUp(CleanUp(2)), 0) << "the second clean-up of two identical points";
}

TEST_F(DisciplePathTest, PointsWithOneBlockedNeighbourMoveAwayOnlyWhereAllFourAreFree)
{
    const MATH_Vector wall{3.5f, 5.5f, 0.0f};
    AI_Grid_SetCellAtPoint(&wall, 2);
    // Points 0 and 1 share one spot beside the wall, so the differing results come from their
    // index alone; point 2 has no wall next to it.
    Path({{2.5f, 5.5f, 0}, {2.5f, 5.5f, 0}, {2.5f, 8.5f, 0}});
    D::fn_Path_KeepOffWalls(disciple, 3);
    EXPECT_FLOAT_EQ(Point(0).x, 2.5f) << "the destination point never moves";
    EXPECT_FLOAT_EQ(Point(1).x, 1.5f) << "one unit away from the wall east of it";
    EXPECT_FLOAT_EQ(Point(2).x, 2.5f);
    // This wall is the western neighbour of (1.5, 5.5), the spot the point moved to above, so that
    // spot no longer has four free neighbours.
    const MATH_Vector second{0.5f, 5.5f, 0.0f};
    AI_Grid_SetCellAtPoint(&second, 2);
    Path({{2.5f, 5.5f, 0}, {2.5f, 5.5f, 0}});
    D::fn_Path_KeepOffWalls(disciple, 2);
    EXPECT_FLOAT_EQ(Point(1).x, 2.5f) << "the new spot has a blocked neighbour: it stays";
}

TEST_F(DisciplePathTest, TheArrivalToleranceFollowsTheSpeed)
{
    AI_Instance* b = Block();
    // At speed 0.7 the tolerance lies between 0.3 and 0.4, while at 0.75 an offset of 0.45 is
    // already close enough.
    for (const auto& [speed, offset, reached] :
         {std::tuple{0.7f, 0.4f, false}, {0.7f, 0.3f, true}, {0.75f, 0.45f, true}})
    {
        SCOPED_TRACE(speed * 100 + offset);
        // The point lies 3 units up, which must not count, or none of the offsets would arrive.
        Path({{6.5f, 0.5f, 0}, {2.0f + offset, 0.5f, 3.0f}});
        Set(b, D::mi_Path_Index, 1);
        const MATH_Vector v{speed, 0.0f, 0.0f};
        AI_Dyn_SetSpeed(discipleObject, &v);
        // Comes after the speed is set, so that the follow step works with the new speed.
        D::fn_Self_Update(disciple);
        D::fn_Path_Follow(disciple);
        EXPECT_EQ(Get(b, D::mi_Path_Index), reached ? 0 : 1);
    }
}

TEST_F(DisciplePathTest, AnotherActorsMarkIsLeftAloneAndAWallUnderfootOpensTheWalls)
{
    AI_Instance* b = Block();
    const MATH_Vector here = Get(b, D::v_Position);
    const MATH_Vector next{3.5f, 0.5f, 0.0f};
    // Value 1 with the mark 0x20 already on it, 0x21 in all, stands for a cell another actor
    // holds.
    AI_Grid_SetCellAtPoint(&next, 0x20 | 1);
    MoveTo(next);
    D::fn_Grid_UpdateOccupation(disciple);
    EXPECT_EQ(Get(b, D::mi_Grid_CellMarked), 0);
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&next), 0x21);
    // The old cell is given back even though the new one could not be marked, so for now the
    // Disciple holds no cell.
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&here), 0);
    MoveTo({5.5f, 0.5f, 0.0f});
    D::fn_Grid_UpdateOccupation(disciple);
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&next), 0x21) << "not given back: it never held the Disciple's mark";

    Wall();
    const MATH_Vector onWall{1.5f, 0.5f, 0.0f};
    MoveTo(onWall);
    D::fn_Grid_UpdateOccupation(disciple);
    D::fn_Self_Update(disciple);
    D::fn_Path_Find(disciple, {-2.5f, 0.5f, 0.0f});
    EXPECT_GE(Get(b, D::mi_Path_Index), 0) << "standing on a wall cell the search crosses walls";
}

} // namespace disciple_path_test
