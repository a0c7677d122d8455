// The Horde's fight behaviour, one frame at a time: the granted turn taken first, turns and idles after
// turns, the charge run's restart, the fall from a landing, the approach, and the movement choice round the
// target that its repositioning starts.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/kit/procedure.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace horde_fight_test
{
using namespace horde_fixture;

class HordeFightTest : public EngagedHordeTest
{
protected:
    void SetUp() override
    {
        EngagedHordeTest::SetUp();
        Set(b, H::mi_Surface, 1);
        Set(b, H::mi_WallSide, 0);
        Set(b, H::mo_Target, kMainActor);
    }
    // One frame of the fight behaviour with the actor playing the action (ended or not).
    void Fight(std::int32_t state, std::int32_t action, bool ended)
    {
        Playing(state, action, ended);
        scripts::Procedure frame(horde, H::kModel);
        H::bhv_Fight();
    }
    // The actor faces +x with its wanted look along the direction.
    void Facing(const MATH_Vector& look)
    {
        Set(b, H::mv_Forward, MATH_Vector{1.0f, 0.0f, 0.0f});
        Set(b, H::mv_LookDir, look);
        Set(b, H::mv_Turn_Cross, MATH_Vector{});
    }
};

TEST_F(HordeFightTest, AGrantedTurnIsTakenFirstEvenByAnActorThatStaysWhereItIs)
{
    for (const std::int32_t state : {52, 53})
    {
        SCOPED_TRACE(state);
        Set(b, H::mb_AttackGranted, 1);
        Set(b, H::mi_SpawnMode, 2);
        Fight(state, 23, true);
        EXPECT_EQ(Get(b, H::mi_State), 201);
        EXPECT_EQ(Action(), 23) << "no action is started in the same frame";
    }
    // Staying where it is, it neither turns nor walks, however far and askew its target.
    Set(b, H::mb_AttackGranted, 0);
    Facing({-1.0f, 0.0f, 0.0f});
    Fight(52, 23, true);
    EXPECT_EQ(Get(b, H::mi_State), 52);
    EXPECT_EQ(Action(), 23);
    // In 201 a combo request does nothing else.
    Set(b, H::mb_Combo, 1);
    Set(b, H::mb_AttackGranted, 1);
    Fight(201, 23, true);
    EXPECT_EQ(Action(), 23);
    EXPECT_EQ(Get(b, H::mi_State), 201);
}

TEST_F(HordeFightTest, TheEndOfEachTurnAndAttackLeadsToItsNextAction)
{
    struct Case
    {
        std::int32_t state;
        std::int32_t action;
        std::int32_t wallSide;
        std::int32_t expected;
    };
    // The actor faces its wanted look, so no turn follows; the main actor stands 4 units away.
    const Case cases[] = {
        {151, 101, 1, 25},                    // a wall turn on side 1 ends on side 2's idle
        {151, 102, 2, 24}, {151, 104, 0, 23}, // a ground turn ends in the ground idle
        {204, 80, 0, 145},                    // the fall to death
        {453, 109, 0, 26},                    // the approach's side-steps end on arrival
        {454, 104, 0, 26},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " action " << c.action);
        Set(b, H::mi_WallSide, c.wallSide);
        Set(b, H::mi_Surface, c.wallSide != 0 ? 2 : 1);
        Facing({1.0f, 0.0f, 0.0f});
        Set(b, H::mo_ApproachObject, kMainActor);
        Fight(c.state, c.action, true);
        EXPECT_EQ(Action(), c.expected);
    }
}

TEST_F(HordeFightTest, TheChargeRunStartsAgainCloseToTheTargetAndGivesTheTurnBack)
{
    Set(b, H::mb_AttackGranted, 1);
    AI_Obj_SetPosition(hordeObject, {1.0f, 0.5f, 0.0f});
    Set(b, H::mv_Position, MATH_Vector{1.0f, 0.5f, 0.0f});
    Fight(202, 76, true);
    EXPECT_EQ(Action(), 76) << "d <= 4";
    EXPECT_EQ(Get(b, H::mb_AttackGranted), 0) << "the turn is given back";
    Set(b, H::mb_AttackGranted, 1);
    AI_Obj_SetPosition(hordeObject, {6.0f, 0.5f, 0.0f});
    Set(b, H::mv_Position, MATH_Vector{6.0f, 0.5f, 0.0f});
    Fight(202, 76, true);
    EXPECT_EQ(Action(), 23);
    EXPECT_EQ(Get(b, H::mb_AttackGranted), 0);
}

TEST_F(HordeFightTest, ALandingFarBelowWhereTheJumpStartedKillsTheActor)
{
    Set(b, H::mv_Action_StartPos, MATH_Vector{4.0f, 0.5f, 8.5f});
    Fight(203, 71, false);
    EXPECT_EQ(Action(), 71) << "8.5 below lives";
    Set(b, H::mv_Action_StartPos, MATH_Vector{4.0f, 0.5f, 9.0f});
    Fight(203, 71, false);
    EXPECT_EQ(Action(), 145);
    EXPECT_EQ(Get(b, H::mi_State), 1200) << "the fall to death switches the actor off";
    EXPECT_TRUE(Runs(2, H::bhv_Down));
}

TEST_F(HordeFightTest, TheApproachTakesTheMainActorForAMissingObjectAndArrivesNearItsDestination)
{
    Set(b, H::mo_ApproachObject, kNoObject);
    Set(b, H::mv_Approach_Dest, MATH_Vector{4.5f, 1.0f, 7.0f});
    Fight(452, 97, false);
    EXPECT_EQ(Get(b, H::mo_ApproachObject), kMainActor);
    EXPECT_FLOAT_EQ(Get(b, H::mv_Approach_Dest).z, Get(b, H::mv_Position).z) << "the actor's own height";
    EXPECT_EQ(Action(), 26) << "within 1.0 on every axis";
    EXPECT_EQ(Get(b, H::mi_State), 451);
    // Watching, the path's end reached: the approach ends, the object becomes the target.
    Set(b, H::mo_Target, kNoObject);
    Set(b, H::mo_ApproachObject, kMainActor);
    Set(b, H::mb_TargetVisible, 0);
    Set(b, H::mi_PathStatus, 1);
    Fight(451, 26, false);
    EXPECT_EQ(Get(b, H::mi_DestKind), 1) << "no destination any more";
    EXPECT_EQ(Get(b, H::mo_Target), kMainActor);
    EXPECT_EQ(Get(b, H::mo_ApproachObject), kNoObject);
}

TEST_F(HordeFightTest, WatchingSideStepsOnlyNearTheObjectAndTowardsAFreeSide)
{
    struct Case
    {
        MATH_Vector object; // where the watched object stands, the actor at (4, 0.5) facing +x
        std::int32_t sideA;
        std::int32_t sideB;
        std::int32_t expected;
    };
    const Case cases[] = {
        {{10.0f, -1.5f, 0.0f}, 0, 0, 109}, // to the right, 6 away: towards side A
        {{10.0f, 2.5f, 0.0f}, 0, 0, 108},  // to the left: towards side B
        {{10.0f, -1.5f, 0.0f}, 2, 0, 26},  // side A's cell is a wall
        {{14.0f, -2.5f, 0.0f}, 0, 0, 26},  // beyond 7 (horizontal)
        {{6.0f, -3.0f, 0.0f}, 0, 0, 105},  // far round: a turn
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.object.x << " " << c.object.y);
        OBJ_GameObject* watched = Actor(H::kModel, false, OBJ_ID_AI);
        AI_Obj_SetPosition(watched, c.object);
        Set(b, H::mo_ApproachObject, RefOf(watched));
        Set(b, H::mv_Approach_Dest, Get(b, H::mv_Position));
        Set(b, H::mf_Watch_Timer, 5.0f);
        // Neither seen nor reached: the watch goes on.
        Set(b, H::mb_TargetVisible, 0);
        Set(b, H::mi_PathStatus, 0);
        Set(b, H::mi_Cell_SideA, c.sideA);
        Set(b, H::mi_Cell_SideB, c.sideB);
        Facing({1.0f, 0.0f, 0.0f});
        Fight(451, 26, false);
        EXPECT_EQ(Action(), c.expected);
        EXPECT_EQ(Get(b, H::mi_State), c.expected == 26 ? 451 : 454);
    }
}

// The movement choice of a repositioning actor on the ground, 4 units from its target, wanting to turn
// left (m > 0): the only open way, the avoidance and bump side-steps, the front closed by a wall or by
// the target's nearness.
TEST_F(HordeFightTest, TheMovementChoiceTakesAnOpenWayOrTheIdle)
{
    constexpr std::int32_t kWall = 2;
    struct Case
    {
        const char* what;
        std::int32_t ahead;
        std::int32_t sideA;
        std::int32_t sideB;
        std::int32_t ignoreFront;
        std::int32_t avoid;
        float x;
        std::int32_t expected;
        std::int32_t avoidAfter;
    };
    const Case cases[] = {
        {"every way open: the walk", 0, 0, 0, 0, 0, 4.0f, 96, 0},
        {"side A alone", kWall, 0, kWall, 0, 0, 4.0f, 109, 0},
        {"side B alone", kWall, kWall, 0, 0, 0, 4.0f, 108, 0},
        {"nothing open", kWall, kWall, kWall, 0, 0, 4.0f, 23, 0},
        {"the front closed: towards the turn", kWall, 0, 0, 0, 0, 4.0f, 108, 0},
        {"a wall ahead ignored", kWall, 0, 0, 1, 0, 4.0f, 96, 0},
        {"the target too near: the front closes", 0, 0, 0, 0, 0, 1.2f, 108, 0},
        {"avoiding to the left", 0, 0, 0, 0, 1, 4.0f, 108, 2},
        {"avoiding towards a wall", 0, 0, kWall, 0, 1, 4.0f, 23, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AI_Obj_SetPosition(hordeObject, {c.x, 0.5f, 0.0f});
        Set(b, H::mv_Position, MATH_Vector{c.x, 0.5f, 0.0f});
        Facing({0.0f, 1.0f, 0.0f});
        Set(b, H::mi_Cell_Ahead, c.ahead);
        Set(b, H::mi_Cell_SideA, c.sideA);
        Set(b, H::mi_Cell_SideB, c.sideB);
        Set(b, H::mb_IgnoreFrontCell, c.ignoreFront);
        Set(b, H::mi_Avoid_State, c.avoid);
        Set(b, H::mv_Avoid_Point, MATH_Vector{c.x, 3.0f, 0.0f});
        Set(b, H::mi_Bump_State, 0);
        std::int32_t out = -7;
        H::fni_Move_ChooseAction(horde, &out, 23);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(Get(b, H::mi_Avoid_State), c.avoidAfter);
    }
}

TEST_F(HordeFightTest, ABumpSideStepsToEitherOpenSideAndMarksTheStepUnderWay)
{
    Facing({0.0f, 1.0f, 0.0f});
    for (std::int32_t run = 0; run < 8; ++run)
    {
        Set(b, H::mi_Cell_Ahead, 0);
        Set(b, H::mi_Cell_SideA, 0);
        Set(b, H::mi_Cell_SideB, 0);
        Set(b, H::mi_Avoid_State, 0);
        Set(b, H::mi_Bump_State, 1);
        Set(b, H::mv_Bump_Point, MATH_Vector{6.0f, 0.5f, 0.0f});
        std::int32_t out = -7;
        H::fni_Move_ChooseAction(horde, &out, 23);
        EXPECT_TRUE(out == 108 || out == 109) << out;
        EXPECT_EQ(Get(b, H::mi_Bump_State), 2);
    }
    // With only side B open a bump ahead steps there.
    Set(b, H::mi_Cell_SideA, 2);
    Set(b, H::mi_Bump_State, 1);
    std::int32_t out = -7;
    H::fni_Move_ChooseAction(horde, &out, 23);
    EXPECT_EQ(out, 108);
}

} // namespace horde_fight_test
