// The grid path search, its clean-up and wall keeping, the walk along it and the checks on it, over the
// copies of the boss, the Silhouette and Morvek on their stated rows.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/pursuer/morvek_model.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/kit/keycache.h"

#include <gtest/gtest.h>

namespace navigation_path_test
{
using namespace navigation_fixture;
namespace S = scripts::Sivrena;
namespace H = scripts::Silhouette;
namespace M = scripts::Morvek;

// Follows a path from the grid search through clean-up and wall keeping to the walk along it, and
// checks when a search is refused, delayed or repeated. The path is stored backwards: point 0 is
// the destination, mi_Nav_PathIndex names the point being walked to, and it counts down until -1
// means no path. The tests share a grid with a wall between the usual start at x = -5.5 and the
// main actor at x = 5.5. Functions read the actor's kept position, so UpdateState has to run after
// a move and before the call under test.
class NavigationPathTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        // A wall across x = 0 from y = -6 to y = 6.
        for (int y = -6; y < 6; ++y)
        {
            // Twelve cells with centres from y = -5.5 to 5.5, so a straight line between the two
            // sides is blocked and a path has to go round an end.
            SetCell({0.5f, static_cast<float>(y) + 0.5f, 0.0f}, 0x20);
        }
        AI_Obj_SetPosition(Puppet(), {5.5f, 0.5f, 0.0f});
    }
    // A boss-layout actor whose cell the update marks.
    OBJ_GameObject* Boss(const MATH_Vector& at)
    {
        OBJ_GameObject* o = Make(stated_models::kSivrena, at);
        Set(AI_InstanceOfObject(o), I("mb_Grid_Active"), 1);
        Set(AI_InstanceOfObject(o), I("mi_Nav_PathIndex"), -1);
        S::fn_Navigation_UpdateState(RefOf(o));
        S::fn_Grid_UpdateOccupiedCell(RefOf(o));
        return o;
    }
    // These three lookups are tied to the boss's rows. The Morvek tests look their variables up on
    // their own model, as a name need not lie at the same offset there.
    static Var<std::int32_t> I(const char* name) { return StatedVar<std::int32_t>(stated_models::kSivrena, name); }
    static Var<float> F(const char* name) { return StatedVar<float>(stated_models::kSivrena, name); }
    static Var<MATH_Vector> V(const char* name) { return StatedVar<MATH_Vector>(stated_models::kSivrena, name); }
    static MATH_Vector Point(AI_Instance* b, std::int64_t i) { return GetAt(b, PathOf(stated_models::kSivrena), i); }
    // The shared delay at 0 makes the fight count as idle; above 0 a pursuit request is put off.
    void IdleFight() { Set(AI_InstanceOfObject(fightObject), Enemies_FightManager::mf_SharedDelay, 0.0f); }
};

TEST_F(NavigationPathTest, ABossFindsAPathRoundTheWallWalksItAndSeesTheTargetMoveAway)
{
    OBJ_GameObject* o = Boss({-5.5f, 0.5f, 0.0f});
    AI_Instance* b = AI_InstanceOfObject(o);
    const ObjRef me = RefOf(o);
    // The actor's own mark has the same value, 32, as the wall cells' 0x20, so the search has to
    // lift it from the start cell and restore it afterwards.
    ASSERT_EQ(Cell({-5.5f, 0.5f, 0.0f}), 32);
    S::fn_Navigation_FindPath(me, {5.5f, 0.5f, 0.0f});
    const std::int32_t index = Get(b, I("mi_Nav_PathIndex"));
    // More than one point is needed to get round the wall, so an index of 0, the destination
    // alone, would mean that the wall was ignored.
    ASSERT_GT(index, 0);
    EXPECT_EQ(Get(b, I("mi_Nav_State")), 1);
    EXPECT_FLOAT_EQ(Point(b, 0).x, 5.5f);
    EXPECT_FLOAT_EQ(Point(b, 0).y, 0.5f);
    // Covers the points between the two ends; the destination at 0 and the point at the index
    // itself are left out.
    for (std::int32_t i = 1; i < index; ++i)
    {
        std::int32_t clear = 0;
        scripts::common::fnb_Grid_IsPointClear(me, &clear, Point(b, i));
        EXPECT_EQ(clear, 1) << "point " << i;
    }
    EXPECT_EQ(Cell({-5.5f, 0.5f, 0.0f}), 32) << "the own mark is put back";
    EXPECT_FLOAT_EQ(Get(b, F("mf_Nav_PathDelay")), 5.0f);
    EXPECT_FLOAT_EQ(Get(b, F("mf_Nav_CheckDelay")), 3.0f);
    std::int32_t has = 0;
    S::fnb_Navigation_HasPath(me, &has);
    EXPECT_EQ(has, 1);

    // Within the delay a second call changes nothing.
    const MATH_Vector first = Point(b, 0);
    // The destination is a different one, so a search that ran in spite of the delay of 5 would
    // change point 0.
    S::fn_Navigation_FindPath(me, {10.5f, 8.5f, 0.0f});
    EXPECT_EQ(Get(b, I("mi_Nav_PathIndex")), index);
    EXPECT_FLOAT_EQ(Point(b, 0).x, first.x);

    // The target's move is measured from the path's end once the check delay ran out.
    S::fn_SetTarget(me, kMainActor);
    // The target is already 2 units from the path's end, far enough to count, yet any delay above
    // zero, however small, holds the check back.
    Set(b, F("mf_Nav_CheckDelay"), 0.0001f);
    AI_Obj_SetPosition(Puppet(), {5.5f, 2.5f, 0.0f});
    S::fn_SetTarget(me, kMainActor);
    S::fn_Navigation_CheckTargetMoved(me);
    EXPECT_EQ(Get(b, I("mi_Nav_State")), 1);
    Set(b, F("mf_Nav_CheckDelay"), 0.0f);
    AI_Obj_SetPosition(Puppet(), {5.5f, 1.5f, 0.0f});
    // Setting the same target again refreshes its stored position, which the check reads; moving
    // the puppet alone would not be noticed.
    S::fn_SetTarget(me, kMainActor);
    S::fn_Navigation_CheckTargetMoved(me);
    EXPECT_EQ(Get(b, I("mi_Nav_State")), 1) << "one unit is not far";
    AI_Obj_SetPosition(Puppet(), {5.5f, 2.5f, 0.0f});
    S::fn_SetTarget(me, kMainActor);
    // Two units from the end at (5.5, 0.5) are far enough and the state becomes 3. The delay was
    // not cleared again in between, so the check that found one unit left it at zero.
    S::fn_Navigation_CheckTargetMoved(me);
    EXPECT_EQ(Get(b, I("mi_Nav_State")), 3);

    // A driver walking the actor onto each point steps the index down to -1, heading for each point.
    for (std::int32_t step = 0; step <= index && Get(b, I("mi_Nav_PathIndex")) >= 0; ++step)
    {
        const std::int32_t at = Get(b, I("mi_Nav_PathIndex"));
        AI_Obj_SetPosition(o, Point(b, at));
        S::fn_Navigation_UpdateState(me);
        S::fn_Grid_UpdateOccupiedCell(me);
        S::fn_Navigation_FollowPath(me);
        const std::int32_t next = Get(b, I("mi_Nav_PathIndex"));
        EXPECT_EQ(next, at - 1);
        // Point 0 is left out because arriving at the point before it does not set a new
        // destination.
        if (next > 0)
        {
            EXPECT_FLOAT_EQ(Get(b, V("mv_Nav_Destination")).x, Point(b, next).x);
        }
    }
    EXPECT_EQ(Get(b, I("mi_Nav_PathIndex")), -1);

    // A second actor cannot take the cell the first holds.
    OBJ_GameObject* other = Boss(PositionOf(RefOf(o)));
    EXPECT_EQ(Get(AI_InstanceOfObject(other), I("mb_Grid_CellHeld")), 0);
    EXPECT_EQ(Get(b, I("mb_Grid_CellHeld")), 1);
}

TEST_F(NavigationPathTest, TheSearchsEdgeCases)
{
    struct Case
    {
        const char* what;
        MATH_Vector destination;
        std::int32_t index;
        std::int32_t state;
        // A search that runs sets the path delay and a refused one leaves it at 0, which is how
        // the two are told apart. Index and state are compared for refused cases alone.
        bool searched;
    };
    // The start is (-5.5, 0.5), and (-5.3, 0.7) falls into the same one-unit cell. The two cases
    // above it share an open spot on the near side of the wall, so height alone decides: 15 is
    // searched and 15.5 refused. A refusal leaves the index at -1 and sets state 5.
    const Case cases[] = {
        {"the own cell", {-5.3f, 0.7f, 0.0f}, -1, 5, false},
        {"15.5 above", {-8.5f, 0.5f, 15.5f}, -1, 5, false},
        {"outside every grid", {40.5f, 0.5f, 0.0f}, -1, 5, false},
        {"15 above", {-8.5f, 0.5f, 15.0f}, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* o = Boss({-5.5f, 0.5f, 0.0f});
        AI_Instance* b = AI_InstanceOfObject(o);
        S::fn_Navigation_FindPath(RefOf(o), c.destination);
        EXPECT_EQ(Get(b, F("mf_Nav_PathDelay")) != 0.0f, c.searched);
        if (!c.searched)
        {
            EXPECT_EQ(Get(b, I("mi_Nav_PathIndex")), c.index);
            EXPECT_EQ(Get(b, I("mi_Nav_State")), c.state);
        }
        EXPECT_EQ(Get(b, I("mb_Nav_PathFailed")), 0);
        // The next case starts on the same cell, which it could not claim while this actor held
        // it.
        S::fn_Grid_ReleaseCell(RefOf(o));
    }
}

TEST_F(NavigationPathTest, AFailedSearchSearchesAgainOnceTheDelayRanOut)
{
    // The destination walled in on every side.
    for (const MATH_Vector at : {MATH_Vector{9.5f, 9.5f, 0.0f},
                                 {11.5f, 9.5f, 0.0f},
                                 {10.5f, 8.5f, 0.0f},
                                 {10.5f, 10.5f, 0.0f},
                                 {9.5f, 8.5f, 0.0f},
                                 {11.5f, 8.5f, 0.0f},
                                 {9.5f, 10.5f, 0.0f},
                                 {11.5f, 10.5f, 0.0f}})
    {
        SetCell(at, 0x20);
    }
    OBJ_GameObject* o = Boss({-5.5f, 0.5f, 0.0f});
    AI_Instance* b = AI_InstanceOfObject(o);
    S::fn_Navigation_FindPath(RefOf(o), {10.5f, 9.5f, 0.0f});
    EXPECT_EQ(Get(b, I("mi_Nav_PathIndex")), -1);
    EXPECT_EQ(Get(b, I("mb_Nav_PathFailed")), 0);
    // Starts at 1 so that the 0 expected below has to come from the function.
    std::int32_t has = 1;
    S::fnb_Navigation_HasPath(RefOf(o), &has);
    EXPECT_EQ(has, 0);
    // The failed search has started the delay too, so it is run out by hand before the second try.
    Set(b, F("mf_Nav_PathDelay"), 0.0f);
    S::fn_Navigation_FindPath(RefOf(o), {5.5f, 0.5f, 0.0f});
    EXPECT_GE(Get(b, I("mi_Nav_PathIndex")), 0);
    // After one failed and one successful search the start cell still carries the actor's mark, so
    // neither way out of the search loses it.
    EXPECT_EQ(Cell({-5.5f, 0.5f, 0.0f}), 32);
}

TEST_F(NavigationPathTest, ThePursuitSearchHasNoDelayAndResetsAPathOnItsLastPointWithoutAGrid)
{
    OBJ_GameObject* o = Make(stated_models::kMorvek, {-5.5f, 0.5f, 0.0f});
    AI_Instance* b = AI_InstanceOfObject(o);
    const auto index = StatedVar<std::int32_t>(stated_models::kMorvek, "mi_Nav_PathIndex");
    const auto state = StatedVar<std::int32_t>(stated_models::kMorvek, "mi_Nav_State");
    const auto delay = StatedVar<float>(stated_models::kMorvek, "mf_Nav_PathDelay");
    M::fn_Navigation_UpdateState(RefOf(o));
    // A delay of 1 would stop the boss's search; here the path is found regardless.
    Set(b, delay, 1.0f);
    Set(b, state, 2);
    M::fn_Navigation_FindPath(RefOf(o), {5.5f, 0.5f, 0.0f});
    EXPECT_GT(Get(b, index), 0);
    EXPECT_EQ(Get(b, state), 2) << "a path into the destination's own cell keeps the state";
    EXPECT_FLOAT_EQ(Get(b, delay), 1.5f);
    EXPECT_FLOAT_EQ(Get(b, StatedVar<float>(stated_models::kMorvek, "mf_Nav_CheckDelay")), 2.0f);
    // Index 0 puts the actor on its last point. With the grid count at 0 the search has nothing to
    // work on, so the old path is dropped: index -1 and state 1.
    Set(b, index, 0);
    NAV_Active.count = 0;
    M::fn_Navigation_FindPath(RefOf(o), {5.5f, 0.5f, 0.0f});
    EXPECT_EQ(Get(b, index), -1);
    EXPECT_EQ(Get(b, state), 1);
}

TEST_F(NavigationPathTest, TheCleanUpDropsStraightRunsAndTheWallKeepingMovesInnerPoints)
{
    OBJ_GameObject* o = Boss({-10.5f, -10.5f, 0.0f});
    AI_Instance* b = AI_InstanceOfObject(o);
    const auto path = PathOf(stated_models::kSivrena);
    struct Case
    {
        const char* what;
        std::vector<MATH_Vector> points;
        std::int32_t count;
        std::vector<MATH_Vector> kept;
    };
    // The count returned is the number of points kept, except that a single point gives 0. In the
    // corner case the run along x loses (2.5, 1.5) and the run along y loses (3.5, 2.5) and (3.5,
    // 3.5), so six points become three. The mirrored turn alternates between the directions (1, 1)
    // and (1, -1), and its inner points are dropped as a straight run's would be.
    const Case cases[] = {
        {"one point", {{1.5f, 1.5f, 0.0f}}, 0, {{1.5f, 1.5f, 0.0f}}},
        {"two points", {{1.5f, 1.5f, 0.0f}, {2.5f, 1.5f, 0.0f}}, 2, {{1.5f, 1.5f, 0.0f}, {2.5f, 1.5f, 0.0f}}},
        {"three points",
         {{1.5f, 1.5f, 0.0f}, {2.5f, 1.5f, 0.0f}, {3.5f, 1.5f, 0.0f}},
         2,
         {{1.5f, 1.5f, 0.0f}, {3.5f, 1.5f, 0.0f}}},
        {"a mirrored turn",
         {{1.5f, 1.5f, 0.0f}, {2.5f, 2.5f, 0.0f}, {3.5f, 1.5f, 0.0f}, {4.5f, 2.5f, 0.0f}, {5.5f, 1.5f, 0.0f}},
         2,
         {{1.5f, 1.5f, 0.0f}, {5.5f, 1.5f, 0.0f}}},
        {"a corner",
         {{1.5f, 1.5f, 0.0f},
          {2.5f, 1.5f, 0.0f},
          {3.5f, 1.5f, 0.0f},
          {3.5f, 2.5f, 0.0f},
          {3.5f, 3.5f, 0.0f},
          {3.5f, 4.5f, 0.0f}},
         3,
         {{1.5f, 1.5f, 0.0f}, {3.5f, 1.5f, 0.0f}, {3.5f, 4.5f, 0.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (std::size_t i = 0; i < c.points.size(); ++i)
        {
            SetAt(b, path, static_cast<std::int64_t>(i), c.points[i]);
        }
        // No case expects -2, so a result that was not written shows up.
        std::int32_t n = -2;
        S::fn_Navigation_PathCleanUp(RefOf(o), &n, static_cast<std::int32_t>(c.points.size()));
        EXPECT_EQ(n, c.count);
        for (std::size_t i = 0; i < c.kept.size(); ++i)
        {
            EXPECT_FLOAT_EQ(GetAt(b, path, static_cast<std::int64_t>(i)).x, c.kept[i].x) << i;
            EXPECT_FLOAT_EQ(GetAt(b, path, static_cast<std::int64_t>(i)).y, c.kept[i].y) << i;
        }
    }
    std::int32_t n = 5;
    // An empty path gives -1, the index that stands for no path.
    S::fn_Navigation_PathCleanUp(RefOf(o), &n, 0);
    EXPECT_EQ(n, -1);

    // A corridor point (walls east and west) stays; a corner point (walls east and north) moves a unit
    // west and a unit south.
    SetCell({8.5f, 5.5f, 0.0f}, 0x18);
    SetCell({6.5f, 5.5f, 0.0f}, 0x18);
    SetCell({8.5f, -4.5f, 0.0f}, 0x18);
    SetCell({7.5f, -3.5f, 0.0f}, 0x18);
    // Point 1 has walls at x = 8.5 and 6.5, whose pushes cancel. Point 2 has one to the east and
    // one to the north, so it goes from (7.5, -4.5) to (6.5, -5.5). The first and last points are
    // the path's ends and stay where they are.
    const MATH_Vector points[] = {{7.5f, 9.5f, 0.0f}, {7.5f, 5.5f, 0.0f}, {7.5f, -4.5f, 0.0f}, {2.5f, -8.5f, 0.0f}};
    for (std::int64_t i = 0; i < 4; ++i)
    {
        SetAt(b, path, i, points[i]);
    }
    S::fn_Navigation_PathAvoidWalls(RefOf(o), 4);
    EXPECT_FLOAT_EQ(GetAt(b, path, 1).x, 7.5f);
    EXPECT_FLOAT_EQ(GetAt(b, path, 1).y, 5.5f);
    EXPECT_FLOAT_EQ(GetAt(b, path, 2).x, 6.5f);
    EXPECT_FLOAT_EQ(GetAt(b, path, 2).y, -5.5f);
    EXPECT_FLOAT_EQ(GetAt(b, path, 0).y, 9.5f);
    EXPECT_FLOAT_EQ(GetAt(b, path, 3).y, -8.5f);
}

TEST_F(NavigationPathTest, TheWalkReachesPointsWithinTheSpeedsBoxAndSkipsPassedCorners)
{
    struct Case
    {
        const char* what;
        float speed;
        MATH_Vector position;
        std::int32_t from;
        std::int32_t to;
    };
    // Points: 0 (4.5, 4.5), 1 (4.5, -4.5) above the floor, 2 (-4.5, -4.5).
    const Case cases[] = {
        {"fast, 0.45 off", 1.0f, {-4.95f, -4.5f, 0.0f}, 2, 1}, {"slow, 0.45 off", 0.5f, {-4.95f, -4.5f, 0.0f}, 2, 2},
        {"slow, 0.3 off", 0.5f, {-4.8f, -4.5f, 0.0f}, 2, 1},   {"a point above", 0.0f, {4.5f, -4.5f, -3.0f}, 1, 0},
        {"the last point", 0.0f, {4.5f, 4.5f, 0.0f}, 0, -1},   {"a passed corner", 0.0f, {4.6f, -3.0f, 0.0f}, 1, 0},
        {"not there yet", 0.0f, {2.0f, -4.5f, 0.0f}, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* o = Make(stated_models::kSivrena, c.position);
        AI_Instance* b = AI_InstanceOfObject(o);
        const auto path = PathOf(stated_models::kSivrena);
        SetAt(b, path, 0, MATH_Vector{4.5f, 4.5f, 0.0f});
        SetAt(b, path, 1, MATH_Vector{4.5f, -4.5f, 2.0f});
        SetAt(b, path, 2, MATH_Vector{-4.5f, -4.5f, 0.0f});
        const MATH_Vector speed{c.speed, 0.0f, 0.0f};
        AI_Dyn_SetSpeed(o, &speed);
        Set(b, I("mi_Nav_PathIndex"), c.from);
        // A value that no path point has, so an untouched destination can be recognised.
        Set(b, V("mv_Nav_Destination"), MATH_Vector{9.0f, 9.0f, 9.0f});
        S::fn_Navigation_UpdateState(RefOf(o));
        S::fn_Navigation_FollowPath(RefOf(o));
        // Stepping from 2 to 1 sets the destination's x to 4.5. Steps to 0 or -1, and no step at
        // all, leave it at 9.
        EXPECT_EQ(Get(b, I("mi_Nav_PathIndex")), c.to);
        // Only a new point above the destination end is headed for.
        EXPECT_EQ(Get(b, V("mv_Nav_Destination")).x, c.to > 0 && c.to != c.from ? 4.5f : 9.0f);
    }
}

TEST_F(NavigationPathTest, ThePursuitWalkSkipsAPassedPointWithoutHeadingForTheNext)
{
    OBJ_GameObject* o = Make(stated_models::kMorvek, {1.0f, -4.5f, 0.0f});
    AI_Instance* b = AI_InstanceOfObject(o);
    const auto path = PathOf(stated_models::kMorvek);
    const auto index = StatedVar<std::int32_t>(stated_models::kMorvek, "mi_Nav_PathIndex");
    const auto underway = StatedVar<std::int32_t>(stated_models::kMorvek, "mb_Nav_PathUnderway");
    const auto cell = StatedVar<std::int32_t>(stated_models::kMorvek, "mi_Nav_PathCell");
    SetAt(b, path, 0, MATH_Vector{4.5f, 4.5f, 0.0f});
    SetAt(b, path, 1, MATH_Vector{4.5f, -4.5f, 0.0f});
    SetAt(b, path, 2, MATH_Vector{0.5f, -4.5f, 0.0f});
    // The actor stands 0.5 beyond point 2 on the way to point 1, so point 2 is passed, not arrived
    // at. The index steps down, but the kept cell stays 77, a value put in to show whether it was
    // touched.
    Set(b, index, 2);
    Set(b, underway, 1);
    Set(b, cell, 77);
    M::fn_Navigation_UpdateState(RefOf(o));
    M::fn_Navigation_FollowPath(RefOf(o));
    EXPECT_EQ(Get(b, index), 1);
    EXPECT_EQ(Get(b, cell), 77);
    // Now the actor stands exactly on point 1. This counts as arriving, and unlike the skip it
    // also clears the underway flag and the kept cell.
    AI_Obj_SetPosition(o, {4.5f, -4.5f, 0.0f});
    M::fn_Navigation_UpdateState(RefOf(o));
    M::fn_Navigation_FollowPath(RefOf(o));
    EXPECT_EQ(Get(b, index), 0);
    EXPECT_EQ(Get(b, underway), 0);
    EXPECT_EQ(Get(b, cell), 0);
}

TEST_F(NavigationPathTest, TheDistanceToAPathPointByWhich)
{
    OBJ_GameObject* o = Make(stated_models::kSivrena, {0.0f, 0.0f, 0.0f});
    AI_Instance* b = AI_InstanceOfObject(o);
    const auto path = PathOf(stated_models::kSivrena);
    SetAt(b, path, 0, MATH_Vector{3.0f, 4.0f, 7.0f});
    SetAt(b, path, 1, MATH_Vector{1.0f, 0.0f, 0.0f});
    SetAt(b, path, 2, MATH_Vector{0.0f, 2.0f, 0.0f});
    S::fn_Navigation_UpdateState(RefOf(o));
    struct Case
    {
        std::int32_t index;
        std::int32_t which;
        float distanceSq;
    };
    // Which 1 measures to the destination, 9 + 16 = 25 with its height of 7 left out; 2 to the
    // point at the index, 4; 3 to the one after it, index - 1, which gives 1. At index 0 no point
    // follows, so 3 gives 0, as do an unknown which and an index of -1.
    const Case cases[] = {{2, 1, 25.0f}, {2, 2, 4.0f}, {2, 3, 1.0f}, {0, 3, 0.0f},
                          {2, 0, 0.0f},  {2, 4, 0.0f}, {-1, 1, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " which " << c.which);
        Set(b, I("mi_Nav_PathIndex"), c.index);
        // Starts at -1, which no squared distance can be, so the zeros expected have to be written
        // by the function.
        float d = -1.0f;
        S::fnf_PathPoint_DistanceSq(RefOf(o), &d, c.which);
        EXPECT_FLOAT_EQ(d, c.distanceSq);
    }
}

TEST_F(NavigationPathTest, ThePursuitRequestPlansWhenTheFightIsIdleAndSwitchesOnTheResult)
{
    struct Case
    {
        const char* what;
        MATH_Vector target;
        std::int32_t state;
        // Without a path the Morvek also runs on with action 4, the newest of its action history.
        std::int32_t action;
        std::uint32_t track2Key;
    };
    // The navigation behaviour and the fallback are two registered functions, to tell them apart.
    const std::uint32_t navigation = ResolveChecked({type::Function, scripts::Morvek::kWaitKey});
    const std::uint32_t fallback = ResolveChecked({type::Function, scripts::Morvek::kIdleKey});
    // The goals differ in height alone. At 40 up no path is found, so the request switches to the
    // fallback behaviour with state 2; with a path it takes the navigation behaviour and state 14.
    const Case cases[] = {
        {"a path", {5.5f, 0.5f, 0.0f}, 14, 0, navigation},
        {"no path", {5.5f, 0.5f, 40.0f}, 2, 4, fallback},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* o = Make(stated_models::kMorvek, {-5.5f, 0.5f, 0.0f});
        AI_Instance* b = AI_InstanceOfObject(o);
        OBJ_GameObject* goal = Plain();
        AI_Obj_SetPosition(goal, c.target);
        Set(b, StatedVar<ObjRef>(stated_models::kMorvek, "mo_Nav_Target"), RefOf(goal));
        Set(b, StatedVar<std::int32_t>(stated_models::kMorvek, "mi_Nav_State"), 2);
        Set(b, StatedVar<std::int32_t>(stated_models::kMorvek, "mi_Nav_PathIndex"), -1);
        Set(b, StatedVar<std::uint32_t>(stated_models::kMorvek, "mo_Bhv_AfterApproach"), navigation);
        Set(b, StatedVar<std::uint32_t>(stated_models::kMorvek, "mfn_Bhv_Fallback"), fallback);
        M::fn_Navigation_UpdateState(RefOf(o));
        // Put back above zero for each case, because the case before left the fight idle. The
        // request must then leave track 2 empty, which also proves that a later switch came from
        // the second call.
        Set(AI_InstanceOfObject(fightObject), Enemies_FightManager::mf_SharedDelay, 1.0f);
        M::fn_Navigation_UpdateRequest(RefOf(o));
        EXPECT_EQ(b->tracks[2].function, nullptr) << "the fight is not idle";
        IdleFight();
        M::fn_Navigation_UpdateRequest(RefOf(o));
        EXPECT_EQ(Get(b, StatedVar<std::int32_t>(stated_models::kMorvek, "mi_State")), c.state);
        EXPECT_EQ(ADDR32_FromPtr(b->tracks[2].function), c.track2Key) << "switched";
        const auto history = StatedRun<std::int32_t>(stated_models::kMorvek, "mai_Action_History");
        // The newest action is the last entry of the history; 0 there means that no action was
        // added.
        EXPECT_EQ(GetAt(b, history, history.count - 1), c.action);
    }
}

} // namespace navigation_path_test
