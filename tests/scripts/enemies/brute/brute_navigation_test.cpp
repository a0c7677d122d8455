// The Brute's navigation: the probe of the way ahead, the charge, the freeze of an attack, the hand back
// to the idle behaviour; the sight turning and the attached objects; the head.
#include "tests/scripts/enemies/brute/brute_fixture.h"

#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aitime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace brute_fixture;

namespace
{

// Puts a Brute on the navigation grid, writes the script variables it reads, then calls one script
// function or runs a frame and checks what was written back. SetUp runs the start and two frames
// before it calls Face, so whatever those frames did to position, sight and history is undone and
// each test begins from the same pose. The probe, push, charge, sight and head are mostly called
// directly; the behaviour tests first put a behaviour on track 2 and need Frame to run it. Cells
// and variables last through a test, so one with several cases has to set or clear them again
// between cases.
class BruteNavigationTest : public BruteTest
{
protected:
    void SetUp() override
    {
        BruteTest::SetUp();
        AI_Obj_SetPosition(bruteObject, {0.5f, 0.5f, 0.0f});
        Start();
        Frames(2);
        b = Block();
        Face();
    }
    // The Brute at (0.5, 0.5, 0) looking along x, as its history records it.
    void Face()
    {
        AI_Obj_SetPosition(bruteObject, {0.5f, 0.5f, 0.0f});
        AI_Obj_SetSightAndUp(bruteObject, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // The history is filled from the pose just set, so position and sight have to be written
        // first. The wanted sight is put back as well, because a probe may have left it turned.
        B::fn_History_Init(brute);
        Set(b, B::mv_Sight_Wanted, MATH_Vector{1.0f, 0.0f, 0.0f});
    }
    std::int32_t Probe(const MATH_Vector& d)
    {
        // -1 is neither answer, so a probe that returns without writing its result fails the
        // comparison with 0 or 1.
        std::int32_t free = -1;
        B::fni_Navigation_FindFreeDirection(brute, &free, d);
        return free;
    }

    AI_Instance* b = nullptr;
};

// The probe returns 1 both times; only the wanted sight tells an open way from a bent one. With z
// up and the sight along x, left is +y, and the cells at y -1.5 lie two units to the right of the
// Brute's line at y 0.5.
TEST_F(BruteNavigationTest, AFreeWayKeepsTheDirectionAndAWallAheadBendsIt)
{
    EXPECT_EQ(Probe({3.8f, 0.0f, 0.0f}), 1);
    EXPECT_FLOAT_EQ(Get(b, B::mv_Sight_Wanted).x, 1.0f);
    EXPECT_FLOAT_EQ(Get(b, B::mv_Sight_Wanted).y, 0.0f);
    // A wall ahead on the right: the push turns the direction to the left.
    for (float x = 3.5f; x <= 5.5f; x += 1.0f)
    {
        const MATH_Vector at{x, -1.5f, 0.0f};
        AI_Grid_SetCellAtPoint(&at, 8);
    }
    EXPECT_EQ(Probe({3.8f, 0.0f, 0.0f}), 1);
    const MATH_Vector bent = Get(b, B::mv_Sight_Wanted);
    EXPECT_GT(bent.y, 0.0f);
    EXPECT_FLOAT_EQ(bent.z, 0.0f);
}

// A way whose push points back: an actor's cell in it is passed on the side the way turned by 45 degrees
// is clear (first the side the push leans to), a wall across it stays blocked.
TEST_F(BruteNavigationTest, AnActorsCellInTheWayIsPassedAsideAndAWallAcrossItIsNot)
{
    struct Case
    {
        const char* what;
        std::vector<MATH_Vector> cells;
        std::int32_t free;
        float wantedY; // the sign of the wanted sight's y; 0: unchanged
    };
    std::vector<MATH_Vector> wall;
    // The wall must be wide enough to stop the turned ways too. A way of 3.8 turned by 45 degrees
    // from (0.5, 0.5) ends near (3.19, 3.19) or (3.19, -2.19), and both points lie in this column
    // of cells from x 3 to 4.
    for (float y = -5.5f; y <= 6.5f; y += 1.0f)
    {
        wall.push_back({3.5f, y, 0.0f});
    }
    const Case cases[] = {
        {"a cell straight ahead", {{3.5f, 0.5f, 0.0f}}, 1, 1.0f},
        {"two cells, ahead and ahead to the left: passed on the right",
         {{3.5f, 0.5f, 0.0f}, {3.5f, 1.5f, 0.0f}},
         1,
         -1.0f},
        {"two cells, ahead and ahead to the right: passed on the left",
         {{3.5f, 0.5f, 0.0f}, {3.5f, -0.5f, 0.0f}},
         1,
         1.0f},
        {"a wall across the way", wall, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The probe before may have turned the wanted sight, which would pass for a result of this
        // case.
        Face();
        for (const MATH_Vector& at : c.cells)
        {
            AI_Grid_SetCellAtPoint(&at, 32);
        }
        EXPECT_EQ(Probe({3.8f, 0.0f, 0.0f}), c.free);
        const MATH_Vector wanted = Get(b, B::mv_Sight_Wanted);
        if (c.wantedY == 0.0f)
        {
            EXPECT_FLOAT_EQ(wanted.y, 0.0f);
        }
        else
        {
            EXPECT_NEAR(wanted.y, 0.707107f * c.wantedY, 1e-4f) << "turned 45 degrees";
            EXPECT_NEAR(wanted.x, 0.707107f, 1e-4f);
        }
        // Cells stay set until they are written again, so leaving them would add this case's
        // obstacles to the next one's.
        for (const MATH_Vector& at : c.cells)
        {
            AI_Grid_SetCellAtPoint(&at, 0);
        }
    }
}

// The point is 2.9 units ahead and 5 units up; the push still has no z, so height does not leak
// into the direction. While action 97 plays the factor is 2.7 instead of 1.2, which makes the same
// push 2.25 times as strong. The last point is 19.5 units away, past the reach of 6 passed in.
TEST_F(BruteNavigationTest, TheWallPushFallsWithDistanceAndIsStrongerWhileWalking)
{
    MATH_Vector push{};
    B::fnv_Navigation_WallPush(brute, &push, {3.4f, 0.5f, 5.0f}, 6.0f);
    EXPECT_LT(push.x, 0.0f) << "away from the point";
    EXPECT_FLOAT_EQ(push.z, 0.0f);
    const float still = push.x;
    Playing(97, false);
    B::fnv_Navigation_WallPush(brute, &push, {3.4f, 0.5f, 5.0f}, 6.0f);
    EXPECT_NEAR(push.x, still * 2.7f / 1.2f, 1e-4f);
    B::fnv_Navigation_WallPush(brute, &push, {20.0f, 0.5f, 0.0f}, 6.0f);
    EXPECT_FLOAT_EQ(push.x, 0.0f) << "beyond the reach";
}

// Each row misses at most one condition: the distance (7.9 and 25.1 fail, 8.1 and 24.9 pass), the
// foot side, or a full 1.0 since the last charge. A granted start also sets mf_Charge_LastTime to
// 0, so asking is not free of effects; a refusal leaves the value as it was.
TEST_F(BruteNavigationTest, AChargeStartsOnlyOnSideOneBetweenEightAndTwentyFiveUnitsInFront)
{
    struct Case
    {
        float x;
        std::int32_t side;
        float sinceLast;
        std::int32_t start;
    };
    const Case cases[] = {
        {12.0f, 1, 1.0f, 1}, {12.0f, 0, 1.0f, 0}, {12.0f, 1, 0.9f, 0}, {8.1f, 1, 1.0f, 1},
        {7.9f, 1, 1.0f, 0},  {24.9f, 1, 1.0f, 1}, {25.1f, 1, 1.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        AI_Obj_SetPosition(Puppet(), {0.5f + c.x, 0.5f, 0.0f});
        Set(b, B::mo_Enemy, kMainActor);
        Set(b, B::mi_Foot_Side, c.side);
        Set(b, B::mf_Charge_LastTime, c.sinceLast);
        std::int32_t start = -1;
        B::fni_Charge_CanStart(brute, &start);
        EXPECT_EQ(start, c.start);
        EXPECT_FLOAT_EQ(Get(b, B::mf_Charge_LastTime), c.start ? 0.0f : c.sinceLast);
    }
    // A wall in the charge's way.
    const MATH_Vector at{6.5f, 0.5f, 0.0f};
    // The cell lies halfway to a puppet 12 units ahead. Side 1 is still set from the last case and
    // the time is set to 1.0 again, so this repeats the first row, which could start, and only the
    // wall makes the difference.
    AI_Grid_SetCellAtPoint(&at, 8);
    AI_Obj_SetPosition(Puppet(), {12.5f, 0.5f, 0.0f});
    Set(b, B::mf_Charge_LastTime, 1.0f);
    std::int32_t start = -1;
    B::fni_Charge_CanStart(brute, &start);
    EXPECT_EQ(start, 0);
}

// No time is left in mf_Charge_Time when the frame begins, so state 16 has to move on to 17 within
// that one frame, although the enemy is still 15 units ahead.
TEST_F(BruteNavigationTest, AChargeEndsWhenItsTwoSecondsAreSpent)
{
    RunOnTrack2(B::mfn_Return);
    AI_Obj_SetPosition(Puppet(), {15.5f, 0.5f, 0.0f});
    Set(b, B::mo_Enemy, kMainActor);
    Set(b, B::mi_State, 16);
    Set(b, B::mf_Charge_Time, 0.0f);
    Playing(124, false);
    Frame();
    EXPECT_EQ(Get(b, B::mi_State), 17);
}

// The same enemy and behaviour are used twice. In state 13 with action 110 a frame changes neither
// the action nor the state; in state 16 with action 124 the spent charge time still moves the
// state to 17, so a playing action alone must not stop the navigation.
TEST_F(BruteNavigationTest, AnAttackFreezesTheNavigationButTheChargeRunDoesNot)
{
    RunOnTrack2(B::mfn_Return);
    AI_Obj_SetPosition(Puppet(), {15.5f, 0.5f, 0.0f});
    Set(b, B::mo_Enemy, kMainActor);
    Set(b, B::mi_State, 13);
    Playing(110, false);
    Frame();
    EXPECT_EQ(Action(), 110);
    EXPECT_EQ(Get(b, B::mi_State), 13);
    Set(b, B::mi_State, 16);
    Set(b, B::mf_Charge_Time, 0.0f);
    Playing(124, false);
    Frame();
    EXPECT_EQ(Get(b, B::mi_State), 17) << "124 runs the charge";
}

// The puppet stands 3 units ahead but is not the target, so its nearness must lead to the approach
// and not to an attack. The next test differs in the enemy it sets and ends in the melee.
TEST_F(BruteNavigationTest, WithoutAnEnemyAndThePlayerCloseTheBruteGoesIdle)
{
    RunOnTrack2(B::mfn_Return);
    AI_Obj_SetPosition(Puppet(), {3.5f, 0.5f, 0.0f});
    B::fn_Target_Set(brute, kNoObject);
    Set(b, B::mi_State, 0);
    Playing(14, true);
    Frame();
    EXPECT_EQ(Get(b, B::mi_State), 1);
    EXPECT_TRUE(Runs(2, B::bhv_Approach));
}

TEST_F(BruteNavigationTest, AnEnemyWithinReachHandsTheWalkToTheMelee)
{
    RunOnTrack2(B::mfn_Return);
    AI_Obj_SetPosition(Puppet(), {3.5f, 0.5f, 0.0f});
    Set(b, B::mo_Enemy, kMainActor);
    Set(b, B::mi_State, 0);
    Playing(14, true);
    Frame();
    EXPECT_EQ(Get(b, B::mi_State), 10);
    EXPECT_TRUE(Runs(2, B::bhv_Melee));
}

// A frame of 1/60 s takes off 1.5, so 2.0 falls to 0.5. From 1.0 the same step would give -0.5,
// and the speed has to stop at 0 instead of turning the Brute the other way.
TEST_F(BruteNavigationTest, TheTurnSpeedDecaysByNinetyASecondWithoutARequest)
{
    Set(b, B::mb_Turn_Active, 0);
    Set(b, B::mf_Turn_Request, 0.0f);
    Set(b, B::mf_Turn_Speed, 2.0f);
    B::fn_Sight_Update(brute);
    EXPECT_NEAR(Get(b, B::mf_Turn_Speed), 2.0f - 90.0f * AI_Time_GetFrameTime(), 1e-4f);
    Set(b, B::mf_Turn_Speed, 1.0f);
    B::fn_Sight_Update(brute);
    EXPECT_FLOAT_EQ(Get(b, B::mf_Turn_Speed), 0.0f);
}

// The wanted sight is 90 degrees off and both the speed and its limit are raised to 1000, so one
// call would swing far beyond it. The sight has to land on (0, 1, 0) exactly.
TEST_F(BruteNavigationTest, ATurnNeverGoesPastTheWantedSightInOneFrame)
{
    Set(b, B::mb_Turn_Active, 1);
    Set(b, B::mf_Turn_Speed, 1000.0f);
    SetAt(b, B::maf_Turn_MaxSpeed, 1, 1000.0f);
    Set(b, B::mv_Sight_Wanted, MATH_Vector{0.0f, 1.0f, 0.0f});
    B::fn_Sight_Update(brute);
    const MATH_Vector sight = Get(b, B::mv_Sight);
    EXPECT_NEAR(sight.x, 0.0f, 1e-4f);
    EXPECT_NEAR(sight.y, 1.0f, 1e-4f);
}

// The speed staying at 5.0 shows that the update leaves early: neither the turn nor the decay is
// applied.
TEST_F(BruteNavigationTest, NothingTurnsWhileACinematicRuns)
{
    SetCinematicRunning(true);
    Set(b, B::mb_Turn_Active, 1);
    Set(b, B::mf_Turn_Speed, 5.0f);
    Set(b, B::mv_Sight_Wanted, MATH_Vector{0.0f, 1.0f, 0.0f});
    B::fn_Sight_Update(brute);
    EXPECT_FLOAT_EQ(Get(b, B::mf_Turn_Speed), 5.0f);
    EXPECT_FLOAT_EQ(Get(b, B::mv_Sight).x, 1.0f);
    SetCinematicRunning(false);
}

// The forearm first takes the height 3 of the channel object. After the mode changes to 2 that
// object rises to 5, and the forearm keeping 3 shows that it is no longer placed.
TEST_F(BruteNavigationTest, TheAttachedObjectsFollowOnlyWhileFighting)
{
    AI_Obj_SetPosition(channelObjects->Of(11), {1.0f, 2.0f, 3.0f});
    Frame();
    EXPECT_FLOAT_EQ(PositionOf(Get(b, B::mo_ForeArm_A)).z, 3.0f);
    // Both mode words, as a mode change writes them: the mode watch applies the copy.
    Set(b, B::mi_Mode, 2);
    Set(b, B::mi_Mode_Copy, 2);
    AI_Obj_SetPosition(channelObjects->Of(11), {1.0f, 2.0f, 5.0f});
    Frame();
    EXPECT_FLOAT_EQ(PositionOf(Get(b, B::mo_ForeArm_A)).z, 3.0f);
}

// The targets lie 90 degrees to the side or about 76 degrees up or down (40 over 10), all past
// their limit, so the result must sit on the limit and not merely under it.
TEST_F(BruteNavigationTest, TheHeadTurnsAtMostSixtyDegreesAsideAndFiftyUpOrDown)
{
    OBJ_GameObject* head = channelObjects->Of(30);
    struct Case
    {
        MATH_Vector look;
        float yawLimit; // the most the wanted direction may turn from the sight, in radians
    };
    const Case cases[] = {
        {{0.0f, 10.0f, 0.0f}, 1.047198f},   // beside: clamped to 60
        {{0.0f, -10.0f, 0.0f}, 1.047198f},  // on the other side
        {{10.0f, 0.0f, 40.0f}, 0.872665f},  // far above: clamped to 50 up
        {{10.0f, 0.0f, -40.0f}, 0.872665f}, // far below
    };
    OBJ_GameObject* target = Plain();
    Set(b, B::mo_LookAt, RefOf(target));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.look.y << " " << c.look.z);
        AI_Obj_SetPosition(head, {0.5f, 0.5f, 2.0f});
        AI_Obj_SetPosition(target, {0.5f + c.look.x, 0.5f + c.look.y, 2.0f + c.look.z});
        B::fn_Head_Track(brute);
        const MATH_Vector d = Get(b, B::mv_Head_LookDir);
        // The sight is the x axis, so for a direction of length 1 the x component is the cosine of
        // the angle between them. The clamp keeps a rounding error such as 1.0000001 from making
        // acos return NaN.
        const float angle = std::acos(std::clamp(d.x, -1.0f, 1.0f));
        EXPECT_LE(angle, c.yawLimit + 1e-3f);
        EXPECT_NEAR(angle, c.yawLimit, 1e-3f);
    }
}

// The blend fades only while the action stays the same: the change from 14 to 140 sets it to 1,
// and the second call, with 140 now remembered, lowers it. At 0 the function must leave the
// direction alone; a z of 7 serves as the marker, since no direction of length 1 can hold it.
TEST_F(BruteNavigationTest, AReleaseRestoresTheBlendOnAnActionChangeAndLetsGoAtZero)
{
    Set(b, B::mf_Head_Blend, 0.5f);
    Set(b, B::mi_Head_LastAction, 14);
    Playing(140, false);
    B::fn_Head_Track(brute);
    EXPECT_FLOAT_EQ(Get(b, B::mf_Head_Blend), 1.0f) << "a new action during a release";
    B::fn_Head_Track(brute);
    EXPECT_LT(Get(b, B::mf_Head_Blend), 1.0f);
    Set(b, B::mf_Head_Blend, 0.0f);
    const MATH_Vector kept = Get(b, B::mv_Head_Sight);
    Set(b, B::mv_Head_LookDir, MATH_Vector{0.0f, 0.0f, 7.0f});
    B::fn_Head_Track(brute);
    EXPECT_FLOAT_EQ(Get(b, B::mv_Head_LookDir).z, 7.0f) << "nothing at blend 0";
    EXPECT_FLOAT_EQ(Get(b, B::mv_Head_Sight).x, kept.x);
}

// A whole frame is run here instead of a direct call, because what counts is the behaviour on
// track 2. A release in progress would have changed the 0.25.
TEST_F(BruteNavigationTest, TheHeadTrackWritesNothingUnderTheFootBrokenBehaviour)
{
    RunOnTrack2(B::mfn_FootBroken);
    Set(b, B::mf_Head_Blend, 0.25f);
    Frame();
    EXPECT_FLOAT_EQ(Get(b, B::mf_Head_Blend), 0.25f);
}

} // namespace
