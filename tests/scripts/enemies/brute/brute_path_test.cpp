// The Brute's approach and grid path search, its clean-up and its keeping off walls, the path's advance
// and the frame update's timers and victim.
#include "tests/scripts/enemies/brute/brute_fixture.h"

#include "engine/ai/natives/aigrid.h"
#include "scripts/enemies/common/common.h"

#include <gtest/gtest.h>

using namespace brute_fixture;

namespace
{

// Checks the path code at three levels: the search and its waiting times, the passes that tidy a
// list of points, and the walking of the stored path. A path lies in mav_Path with its destination
// at index 0, and mi_Path_Index counts down towards it, with -1 for no path. SetUp runs the start
// but no frame, so tests that depend on values a frame fills in, such as mv_Home, call Frame
// themselves. Several tests write a timer or index by hand first, so that a value left unchanged
// proves that nothing ran.
class BrutePathTest : public BruteTest
{
protected:
    void SetUp() override
    {
        BruteTest::SetUp();
        AI_Obj_SetPosition(bruteObject, {8.5f, 0.5f, 0.0f});
        Start();
        b = Block();
    }
    void Wall(float x, float y)
    {
        // 0x18 sets two bits of the cell at once, 8 and 16, where the walled-in test below writes
        // only 8.
        const MATH_Vector at{x, y, 0.0f};
        AI_Grid_SetCellAtPoint(&at, 0x18);
    }

    AI_Instance* b = nullptr;
};

// The limit itself still counts as near: 9000, about 94.87 units, hands over to state 7, and 9001
// stays in state 1. The second frame is the one judged; home and state are written again before
// it, so that what the first did to them has no influence.
TEST_F(BrutePathTest, TheApproachHandsOverWithinSquaredDistance9000)
{
    struct Case
    {
        float distanceSq;
        std::int32_t state;
    };
    const Case cases[] = {{9000.0f, 7}, {9001.0f, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distanceSq);
        Set(b, B::mi_State, 1);
        AI_Obj_SetPosition(Puppet(), {8.5f - std::sqrt(c.distanceSq), 0.5f, 0.0f});
        Frame();
        Set(b, B::mv_Home, MATH_Vector{8.5f, 0.5f, 0.0f});
        Set(b, B::mi_State, 1);
        Frame();
        // A frame may have moved the Brute, and the next distance is measured out from this spot.
        AI_Obj_SetPosition(bruteObject, {8.5f, 0.5f, 0.0f});
        EXPECT_EQ(Get(b, B::mi_State), c.state);
    }
}

// The goal may be off by half a cell, since the search works on cells. Success starts both waits,
// 2.0 and 1.5. For the repeat the index is set to -1 by hand: had a search run, it would have
// found the same path and raised the index again.
TEST_F(BrutePathTest, ASearchFindsAPathWithItsDestinationFirst)
{
    Set(b, B::mf_Path_Wait, 0.0f);
    B::fn_Path_Find(brute, {-8.5f, 0.5f, 0.0f});
    const std::int32_t index = Get(b, B::mi_Path_Index);
    ASSERT_GE(index, 0);
    const MATH_Vector goal = GetAt(b, B::mav_Path, 0);
    EXPECT_NEAR(goal.x, -8.5f, 0.51f);
    EXPECT_FLOAT_EQ(Get(b, B::mf_Path_Wait), 2.0f);
    EXPECT_FLOAT_EQ(Get(b, B::mf_Nav_RequestWait), 1.5f);
    // A search within 2 s does nothing.
    Set(b, B::mi_Path_Index, -1);
    B::fn_Path_Find(brute, {-8.5f, 0.5f, 0.0f});
    EXPECT_EQ(Get(b, B::mi_Path_Index), -1);
}

TEST_F(BrutePathTest, AFailedSearchBlocksTheNextOnce)
{
    // A Brute walled in on every side (cells the grid's filter blocks) finds no path.
    AI_Grid_ClearCellTypes();
    // After the clearing, 8 is the one type the filter holds, so the ring of eight cells around
    // the Brute's own is what shuts it in. Its own cell is written as 0 to keep the start of the
    // search free.
    AI_Grid_AddCellType(8);
    for (float x = 7.5f; x <= 9.5f; x += 1.0f)
    {
        for (float y = -0.5f; y <= 1.5f; y += 1.0f)
        {
            const MATH_Vector at{x, y, 0.0f};
            AI_Grid_SetCellAtPoint(&at, x == 8.5f && y == 0.5f ? 0 : 8);
        }
    }
    const MATH_Vector inside{-8.5f, 0.5f, 0.0f};
    B::fn_Path_Find(brute, inside);
    EXPECT_EQ(Get(b, B::mi_Path_Index), -1);
    EXPECT_EQ(Get(b, B::mi_Nav_Mode), 5);
    EXPECT_EQ(Get(b, B::mb_Path_Hold), 1);
    // The next call only reports and clears the flag.
    Set(b, B::mf_Path_Wait, 0.0f);
    // The wait is at 0, so it cannot be what stops this call; the hold flag does, and it is used
    // up in doing so. That is why the third call searches again and sets the flag anew.
    B::fn_Path_Find(brute, inside);
    EXPECT_EQ(Get(b, B::mi_Path_Index), -1);
    EXPECT_EQ(Get(b, B::mb_Path_Hold), 0);
    EXPECT_FLOAT_EQ(Get(b, B::mf_Path_Wait), 0.0f) << "no search ran";
    B::fn_Path_Find(brute, inside);
    EXPECT_EQ(Get(b, B::mb_Path_Hold), 1) << "searched and failed again";
}

// The same x and y are reached by a search when z is 0, so the height of 15.5 alone rules the
// destination out. The wait still being 0 shows that the function returned before it searched.
TEST_F(BrutePathTest, ADestinationFarAboveIsNoPathWithoutASearch)
{
    Set(b, B::mf_Path_Wait, 0.0f);
    B::fn_Path_Find(brute, {-8.5f, 0.5f, 15.5f});
    EXPECT_EQ(Get(b, B::mi_Nav_Mode), 5);
    EXPECT_EQ(Get(b, B::mi_Path_Index), -1);
    EXPECT_FLOAT_EQ(Get(b, B::mf_Path_Wait), 0.0f);
}

// The result is the index of the last point, not a count: one point gives 0 and an empty list -1,
// matching the -1 that stands for no path. The fourth point, 7, is a marker: the remaining slots
// are zero already, so a stray zero written there would go unseen.
TEST(BruteCleanUp, AThreePointPathKeepsItsEnds)
{
    const scripts::common::CleanUpRules brute{
        .referenceSkipsRepeat = false, .keepsBeforeLast = false, .zeroesAfter = false};
    MATH_Vector path[30] = {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {7.0f, 7.0f, 7.0f}};
    EXPECT_EQ(scripts::common::fni_Path_CleanUp(path, 3, brute), 2);
    EXPECT_FLOAT_EQ(path[1].x, 2.0f);
    EXPECT_FLOAT_EQ(path[3].x, 7.0f) << "nothing written after the last";
    MATH_Vector one[30] = {{1.0f, 1.0f, 0.0f}};
    EXPECT_EQ(scripts::common::fni_Path_CleanUp(one, 1, brute), 0);
    EXPECT_EQ(scripts::common::fni_Path_CleanUp(one, 0, brute), -1);
}

// The point moves one cell away from each wall beside it: a wall to the east sends it west, walls
// to the east and north send it diagonally to the south-west. With walls on both the east and west
// sides there is no better place, and it stays.
TEST_F(BrutePathTest, PointsBesideAWallOrInACornerMoveOffItButNotInACorridor)
{
    struct Case
    {
        std::vector<MATH_Vector> walls;
        MATH_Vector moved;
    };
    const MATH_Vector p{-3.5f, -3.5f, 0.0f};
    const Case cases[] = {
        {{{-2.5f, -3.5f, 0.0f}}, {-4.5f, -3.5f, 0.0f}},
        {{{-2.5f, -3.5f, 0.0f}, {-3.5f, -2.5f, 0.0f}}, {-4.5f, -4.5f, 0.0f}},
        {{{-2.5f, -3.5f, 0.0f}, {-4.5f, -3.5f, 0.0f}}, p},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.walls.size());
        for (const MATH_Vector& w : c.walls)
        {
            Wall(w.x, w.y);
        }
        MATH_Vector path[3] = {{-10.5f, -10.5f, 0.0f}, p, {3.5f, 3.5f, 0.0f}};
        scripts::common::fn_Navigation_PathAvoidWalls(path, 3, false);
        EXPECT_FLOAT_EQ(path[1].x, c.moved.x);
        EXPECT_FLOAT_EQ(path[1].y, c.moved.y);
        EXPECT_FLOAT_EQ(path[0].x, -10.5f) << "the destination never moves";
        for (const MATH_Vector& w : c.walls)
        {
            AI_Grid_SetCellAtPoint(&w, 0);
        }
    }
}

// The wall's edge is at x 1 and the push ends at 3.1, a margin of 2.1. At (2.6, 1.6) the Brute is
// only 1.6 from that edge, yet it is left alone, because it stands diagonally off the wall and not
// beside it.
TEST_F(BrutePathTest, TheKeepingOffWallsLetsTheBruteCrossACornerCellAndPushesItOffAWall)
{
    struct Case
    {
        const char* what;
        MATH_Vector at;
        MATH_Vector kept;
    };
    // A wall cell at (0, 0)-(1, 1); the Brute last recorded four cells east of it.
    Wall(0.5f, 0.5f);
    const MATH_Vector home{4.5f, 0.5f, 0.0f};
    const Case cases[] = {
        {"three cells off", {3.5f, 0.5f, 0.0f}, {3.5f, 0.5f, 0.0f}},
        {"a corner cell two across and one up, short of the full margin", {2.6f, 1.6f, 0.0f}, {2.6f, 1.6f, 0.0f}},
        {"beside the wall: pushed out to the margin", {1.5f, 0.5f, 0.0f}, {3.1f, 0.5f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AI_Obj_SetPosition(bruteObject, home);
        // Recorded at home before the move, so that each case starts from the same last position
        // and not from where the previous case ended.
        B::fn_History_Init(brute);
        AI_Obj_SetPosition(bruteObject, c.at);
        B::fn_Grid_KeepOnFreeCell(brute);
        const MATH_Vector now = PositionOf(brute);
        EXPECT_NEAR(now.x, c.kept.x, 1e-4f);
        EXPECT_NEAR(now.y, c.kept.y, 1e-4f);
    }
}

// All three points lie within 0.2 of the Brute, so a loop could use them up in one call. The index
// must still go 2, 1, 0 and then -1, one step for each call.
TEST_F(BrutePathTest, ThePathAdvancesAtMostAPointAFrameAndEndsAtTheDestination)
{
    Frame();
    const MATH_Vector home = Get(b, B::mv_Home);
    SetAt(b, B::mav_Path, 0, MATH_Vector{home.x, home.y, 0.0f});
    SetAt(b, B::mav_Path, 1, MATH_Vector{home.x + 0.1f, home.y, 0.0f});
    SetAt(b, B::mav_Path, 2, MATH_Vector{home.x + 0.2f, home.y, 0.0f});
    Set(b, B::mi_Path_Index, 2);
    B::fn_Path_Advance(brute);
    EXPECT_EQ(Get(b, B::mi_Path_Index), 1);
    B::fn_Path_Advance(brute);
    EXPECT_EQ(Get(b, B::mi_Path_Index), 0);
    B::fn_Path_Advance(brute);
    EXPECT_EQ(Get(b, B::mi_Path_Index), -1);
}

// The squares are compared: 1.7 gives 2.89 and keeps mode 1, 1.8 gives 3.24 and asks for a new
// path with mode 3. The mode is set back to 1 for each value, or the first result could hide the
// second.
TEST_F(BrutePathTest, TheGoalMovesPastSquaredDistanceThree)
{
    Frame();
    SetAt(b, B::mav_Path, 0, MATH_Vector{0.0f, 0.0f, 0.0f});
    Set(b, B::mi_Path_Index, 0);
    Set(b, B::mo_Enemy, kMainActor);
    Set(b, B::mf_Nav_RequestWait, 0.0f);
    for (const float x : {1.7f, 1.8f})
    {
        SCOPED_TRACE(x);
        Set(b, B::mi_Nav_Mode, 1);
        Set(b, B::mv_Enemy_Position, MATH_Vector{x, 0.0f, 0.0f});
        B::fn_Path_CheckGoalMoved(brute);
        EXPECT_EQ(Get(b, B::mi_Nav_Mode), x * x > 3.0f ? 3 : 1);
    }
}

// The charge time of 0.01 is shorter than a frame of 1/60 s and must stop at 0 instead of going
// negative. The other wait loses exactly one frame, and the state time gains one.
TEST_F(BrutePathTest, TheFrameUpdateCountsTimersDownToZeroAndTheStateTimeUp)
{
    Frame();
    Set(b, B::mf_Charge_Time, 0.01f);
    Set(b, B::mf_Rodeo_MoveWait, 0.5f);
    const float elapsed = Get(b, B::mf_State_Elapsed);
    Frame();
    EXPECT_FLOAT_EQ(Get(b, B::mf_Charge_Time), 0.0f);
    EXPECT_NEAR(Get(b, B::mf_Rodeo_MoveWait), 0.5f - 1.0f / 60.0f, 1e-5f);
    EXPECT_NEAR(Get(b, B::mf_State_Elapsed), elapsed + 1.0f / 60.0f, 1e-4f);
}

// The history is filled with zeros, and these count as samples: one speed of 10 gives 10 / 10 = 1
// and two give 2, so the mean only reaches the true speed after ten entries.
TEST_F(BrutePathTest, TheEnemySpeedMeanAlwaysDividesByTen)
{
    B::fn_EnemySpeedHistory_Fill(brute, {});
    B::fn_Enemy_SpeedHistoryAdd(brute, {10.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(Get(b, B::mv_Enemy_SpeedAverage).x, 1.0f);
    B::fn_Enemy_SpeedHistoryAdd(brute, {10.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(Get(b, B::mv_Enemy_SpeedAverage).x, 2.0f);
}

} // namespace
