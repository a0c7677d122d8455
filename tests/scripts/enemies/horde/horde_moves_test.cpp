// The Horde's movement choice: how directions classify, the walk, run and charge bands, the turn actions
// and the idle of each surface.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "scripts/enemies/horde/horde_moves.h"

#include <gtest/gtest.h>

namespace horde_moves_test
{
using namespace horde_fixture;

class HordeMoveTest : public HordeTest
{
protected:
    void SetUp() override
    {
        HordeTest::SetUp();
        Start();
        Frame();
        // The fight manager starts its timers at random short times.
        Enemies_FightManager::fn_Timer_Set(RefOf(fightObject), 14, 0.0f);
    }
    std::int32_t Move(float distance, float side)
    {
        std::int32_t out = 0;
        H::fni_Move_GetAction(horde, &out, distance, side);
        return out;
    }
};

TEST_F(HordeMoveTest, DirectionsClassifyAheadBehindAndToTheSides)
{
    struct Case
    {
        MATH_Vector b;
        std::int32_t sides;
        std::int32_t expected;
    };
    const MATH_Vector a{1.0f, 0.0f, 0.0f};
    const Case cases[] = {
        {{1.0f, 0.1f, 5.0f}, 0, 1},   {{-1.0f, 0.1f, 0.0f}, 0, 2}, {{0.0f, 1.0f, 0.0f}, 0, 3},
        {{0.0f, -1.0f, 0.0f}, 0, 4},  {{-1.0f, 0.5f, 0.0f}, 0, 2}, {{-1.0f, 0.1f, 0.0f}, 1, 3},
        {{-1.0f, -0.1f, 0.0f}, 1, 4}, {{0.0f, 0.0f, 1.0f}, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.b.x << " " << c.b.y << " sides " << c.sides);
        std::int32_t out = -1;
        H::fni_Direction_Classify(horde, &out, a, c.b, c.sides);
        EXPECT_EQ(out, c.expected);
    }
    std::int32_t out = -1;
    H::fni_Direction_Classify(horde, &out, {}, {}, 0);
    EXPECT_EQ(out, 1) << "two directions without a horizontal part are ahead";
}

TEST_F(HordeMoveTest, TheWalkBandComesBeforeTheRunBandAndChargersCharge)
{
    Set(Block(), H::mi_WallSide, 0);
    struct Case
    {
        float distance;
        float side;
        std::int32_t expected;
    };
    const Case cases[] = {{1.0f, 1.0f, -1},  {1.373584f, 1.0f, 96}, {20.0f, -1.0f, 97},  {25.0f, 0.0f, 96},
                          {30.0f, 1.0f, 98}, {30.0f, -0.5f, 99},    {10000.0f, 1.0f, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(Move(c.distance, c.side), c.expected);
    }
    Set(Block(), H::mb_Charger, 1);
    EXPECT_EQ(Move(10.0f, 1.0f), 114);
    EXPECT_EQ(Move(5.0f, 1.0f), 96) << "without the boost only beyond 9";
    Set(Block(), H::mb_Boost, 1);
    EXPECT_EQ(Move(3.0f, 1.0f), 114);
    Set(Block(), H::mb_Boost, 0);
    Enemies_FightManager::fn_Timer_Set(RefOf(fightObject), 14, 3.0f);
    EXPECT_EQ(Move(10.0f, 1.0f), 96) << "the charge timer runs";
    // On a wall the wall moves.
    Set(Block(), H::mi_WallSide, 2);
    EXPECT_EQ(Move(10.0f, 1.0f), 95);
}

TEST_F(HordeMoveTest, TheIdleAndTheTurnFollowTheSurfaceAndTheWallSide)
{
    AI_Instance* b = Block();
    struct Case
    {
        std::int32_t surface;
        std::int32_t side;
        std::int32_t idle;
    };
    const Case cases[] = {{1, 0, 23}, {1, 1, 24}, {1, 2, 25}, {2, 1, 24}, {2, 2, 25}, {2, 3, -1}, {0, 0, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.surface << " " << c.side);
        Set(b, H::mi_Surface, c.surface);
        Set(b, H::mi_WallSide, c.side);
        std::int32_t idle = 0;
        H::Action_GetBest_Idle(horde, &idle);
        EXPECT_EQ(idle, c.idle);
    }
    Set(b, H::mi_WallSide, 0);
    Set(b, H::mv_Forward, MATH_Vector{1.0f, 0.0f, 0.0f});
    const struct
    {
        MATH_Vector look;
        std::int32_t turn;
    } turns[] = {
        {{-1.0f, 0.0f, 0.0f}, 103}, {{0.0f, 1.0f, 0.0f}, 104}, {{0.0f, -1.0f, 0.0f}, 105}, {{1.0f, 0.0f, 0.0f}, -1}};
    for (const auto& t : turns)
    {
        Set(b, H::mv_LookDir, t.look);
        std::int32_t turn = 0;
        H::fni_Action_GetTurn(horde, &turn, 23);
        EXPECT_EQ(turn, t.turn);
    }
}

// Turned away from its slot beside a target in the band, the actor wants to move, unless every way out of
// its cell is blocked.
TEST_F(HordeMoveTest, TheActorRepositionsUnlessEveryWayOutIsBlocked)
{
    AI_Instance* b = Block();
    const auto wants = [&]
    {
        std::int32_t out = -1;
        H::fni_Move_WantReposition(horde, &out, 23, 0);
        return out;
    };
    EXPECT_EQ(wants(), 0) << "no target";
    Set(b, H::mo_Target, kMainActor);
    Set(b, H::mv_TargetPos, MATH_Vector{0.5f, 0.5f, 0.0f});
    Set(b, H::mv_Position, PositionOf(horde));
    Set(b, H::mi_Layout_Slot, 0);
    Set(b, H::mv_Dest_Snapped, MATH_Vector{2.5f, 2.5f, 0.0f});
    Set(b, H::mv_Turn_Cross, MATH_Vector{});
    Set(b, H::mv_Forward, MATH_Vector{1.0f, 0.0f, 0.0f});
    Set(b, H::mv_LookDir, MATH_Vector{0.0f, 1.0f, 0.0f});
    for (auto cell : {H::mi_Cell_Ahead, H::mi_Cell_SideA, H::mi_Cell_SideB})
    {
        Set(b, cell, 0);
    }
    EXPECT_EQ(wants(), 1);
    for (auto cell : {H::mi_Cell_Ahead, H::mi_Cell_SideA, H::mi_Cell_SideB})
    {
        Set(b, cell, 2);
    }
    EXPECT_EQ(wants(), 0) << "no room";
    Set(b, H::mi_Cell_SideB, 0);
    Set(b, H::mi_Layout_Slot, -1);
    EXPECT_EQ(wants(), 0) << "no slot";
}

TEST_F(HordeMoveTest, ABumpedActorIsToldWhereTheBumpCameFrom)
{
    OBJ_GameObject* other = Receiver();
    H::fn_Msg_Bump(horde, RefOf(other), {1.0f, 2.0f, 3.0f});
    Frame();
    ASSERT_FALSE(Received().empty());
    const AI_Message& m = Received().back().message;
    EXPECT_EQ(Received().back().receiver, other);
    EXPECT_EQ(m.id, 2);
    EXPECT_EQ(m.i1, 570);
    EXPECT_EQ(m.f1, 2.0f);
    EXPECT_EQ(m.vec1.y, 2.0f);
    EXPECT_EQ(ObjectOf(m.sender), hordeObject);
    // Without a wall contact nothing is bumped.
    std::int32_t bumped = 1;
    H::fni_Body_CheckBump(horde, &bumped, 0);
    EXPECT_EQ(bumped, 0);
}

} // namespace horde_moves_test
