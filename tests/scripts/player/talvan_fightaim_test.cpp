// The fight's aiming: the strafe layers by the angle and length of the smoothed move, the wall probe along a
// direction, the target jump that finds nothing, and a move pushing into a wall: unchanged for its first
// quarter second, then a walk or a stop, a slide along it at 30 to 45 degrees, and never a change for a
// weak push, which still starts the wall timer.
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "engine/world/world.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_fightaim.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace scripts;

namespace talvan_fightaim_test
{
constexpr float kQuarter = 1.570796f;
constexpr std::int32_t kWallTimer = 20;

class TalvanFightAimTest : public TalvanProbeTest
{
protected:
    TalvanFightAimTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED | OBJ_ID_EIGHT_LAYERS; }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        RealFrame(10.0f);
        m_kit = std::make_unique<TestActionKit>(m_player);
        m_kit->EndAction(); // an animation player, with the eight layers the strafe weights
        Set(m_instance, Talvan::mb_InputOn, 1);
    }
    void TearDown() override
    {
        m_kit.reset();
        TalvanProbeTest::TearDown();
    }
    // A wall touching the player, its normal at the angle from facing him (the player faces +y).
    void WallAt(float angle, bool keep = false)
    {
        WOR_World* world = m_room->world;
        if (!keep)
        {
            world->reportCount = 0;
        }
        COL_Report& r = world->reports[world->reportCount++];
        r = {};
        r.object = m_player;
        r.other = m_rayObject;
        r.normal = {std::sin(angle), -std::cos(angle), 0.0f};
        r.flags = COL_RF_WALL;
    }
    AI_Message Deflect(std::int32_t allowed, float strength, MATH_Vector* direction)
    {
        AI_Message out{};
        out.id = 99;
        Talvan::fn_DeflectMoveOnWall(m_ref, &out, allowed, strength, direction);
        return out;
    }
    float Weight(std::int32_t layer) const
    {
        const ANI_AnimData* animation = ANI_Get(m_player);
        return animation->players[0]->controller.layers[layer].weight;
    }

    std::unique_ptr<TestActionKit> m_kit;
};

TEST_F(TalvanFightAimTest, TheStrafeLayersFollowTheAngleAndLengthOfTheMove)
{
    struct Case
    {
        const char* what;
        float angle; // of the move from the facing, about +z
        float length;
        float w1, w2, w3, w4;
        float speedBlend;
    };
    const Case cases[] = {
        {"along the facing", 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
        {"a quarter turn one way", kQuarter, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f},
        {"a quarter turn the other way", -kQuarter, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f},
        {"against the facing", 2.0f * kQuarter, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f},
        {"three eighths of a turn", 1.5f * kQuarter, 1.0f, 0.5f, 0.0f, 0.5f, 0.0f, 1.0f},
        {"half a move", 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f / 3.0f},
        {"a slow move: the blend falls below 0", 0.0f, 0.1f, 0.0f, 0.0f, 0.0f, 0.9f, -0.2f},
    };
    MATH_Vector sight{};
    AI_Obj_GetSight(m_player, &sight);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ANI_Get(m_player) && ANI_Get(m_player)->players[0]);
        // The angle runs from the move to the sight: the move is the sight turned back by it.
        const float s = std::sin(-c.angle);
        const float co = std::cos(-c.angle);
        const MATH_Vector move{(sight.x * co - sight.y * s) * c.length, (sight.x * s + sight.y * co) * c.length, 0.0f};
        setVar<MATH_Vector>(m_player, "mv_FightMove", move);
        setVar<float>(m_player, "mf_WallRunSpeedBlend", c.speedBlend);
        Talvan::fn_UpdateFightStrafeBlend(m_ref, move);
        EXPECT_NEAR(Weight(1), c.w1, 1e-4f);
        EXPECT_NEAR(Weight(2), c.w2, 1e-4f);
        EXPECT_NEAR(Weight(3), c.w3, 1e-4f);
        EXPECT_NEAR(Weight(4), c.w4, 1e-4f);
        EXPECT_NEAR(var<float>(m_player, "mf_WallRunSpeedBlend"), c.speedBlend, 1e-5f) << "the blend holds f";
    }
    // Smoothing: a frame of 0.05 s covers half the way.
    setVar<MATH_Vector>(m_player, "mv_FightMove", MATH_Vector{});
    RealFrame(0.05f);
    Talvan::fn_UpdateFightStrafeBlend(m_ref, {0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(var<MATH_Vector>(m_player, "mv_FightMove").y, 0.5f, 1e-5f);
}

TEST_F(TalvanFightAimTest, TheWallProbeSeesAWallUnlessItsMaterialIsNoWall)
{
    std::int32_t out = 0;
    Talvan::fn_ProbeWallAlongDir(m_ref, &out, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(out, -1) << "nothing ahead";
    for (const std::uint32_t material : {4u, 2u})
    {
        SCOPED_TRACE(material);
        NewRoom();
        AddFloor({-1.0f, 0.6f, 0.0f}, {1.0f, 1.0f, 2.0f}, material);
        Talvan::fn_ProbeWallAlongDir(m_ref, &out, {0.0f, 1.0f, 0.0f});
        EXPECT_EQ(out, material == 2u ? -1 : 0xFFFF) << "material flags 0x200 are no wall";
    }
}

TEST_F(TalvanFightAimTest, AJumpWithoutATargetPointIsNotStarted)
{
    std::int32_t out = -1;
    Talvan::fn_JumpToAutoTarget(m_ref, &out, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(out, 0);
    EXPECT_EQ(Get(m_instance, Talvan::mv_AutoTargetPoint).x, 100000.0f) << "none";
    EXPECT_EQ(Get(m_instance, Talvan::mv_TurnTarget).y, 1.0f);
}

// An element of the jump's kinds ahead gives the point 6 m along it: the player turns to it, takes off and
// weights the jump's layer by the distance between the near and far ends (full weight for a range of no
// length).
TEST_F(TalvanFightAimTest, AJumpToAnElementAheadTakesOffTowardsItWeightedByItsDistance)
{
    struct Case
    {
        float nearest, farthest, weight;
    };
    for (const Case c : {Case{2.0f, 7.0f, 0.96f}, Case{1.0f, 4.0f, 1.0f}, Case{5.0f, 5.0f, 1.0f}})
    {
        SCOPED_TRACE(c.nearest);
        NewRoom();
        AddEdges({Edge({0.5f, 4.0f, -1.0f}, {0.5f, 4.0f, 2.0f}, {0.0f, 0.0f, 1.0f}, 0x200)});
        Set(m_instance, Talvan::mf_TargetJumpNear, c.nearest);
        Set(m_instance, Talvan::mf_TargetJumpFar, c.farthest);
        Set(m_instance, Talvan::mi_TargetJumpSource, 3);
        std::int32_t out = -1;
        Talvan::fn_JumpToAutoTarget(m_ref, &out, {0.0f, 1.0f, 0.0f});
        EXPECT_EQ(out, 1);
        const MATH_Vector along{0.5f / std::hypot(0.5f, 4.0f), 4.0f / std::hypot(0.5f, 4.0f), 0.0f};
        const MATH_Vector point = Get(m_instance, Talvan::mv_AutoTargetPoint);
        EXPECT_NEAR(point.x, 6.0f * along.x, 1e-4f);
        EXPECT_NEAR(point.y, 6.0f * along.y, 1e-4f);
        const MATH_Vector turn = Get(m_instance, Talvan::mv_TurnTarget);
        EXPECT_NEAR(turn.x, along.x, 1e-4f) << "it turns to the point";
        EXPECT_NEAR(turn.y, along.y, 1e-4f);
        EXPECT_EQ(Get(m_instance, Talvan::mi_TargetJumpValue), 3);
        EXPECT_FLOAT_EQ(GetAt(m_instance, Talvan::maf_JumpParams, 0), 0.13f);
        EXPECT_NEAR(Weight(1), c.weight, 1e-4f);
    }
}

TEST_F(TalvanFightAimTest, WalkingStraightIntoAWallPassesThenWalksOrStopsThenStops)
{
    struct Case
    {
        float contact; // seconds since the contact began
        std::int32_t allowed;
        std::int32_t level;
        float strength;
    };
    const Case cases[] = {
        {0.1f, 2, -1, 1.0f},
        {0.3f, 2, 1, 0.3f},
        {0.3f, 1, 0, 1.0f},
        {0.6f, 2, 0, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.contact << " s, allowed " << c.allowed);
        AI_Time_StopTimer(kWallTimer);
        WallAt(0.0f);
        MATH_Vector direction{0.0f, 1.0f, 0.0f};
        Deflect(c.allowed, 1.0f, &direction); // the contact starts the wall timer
        RealFrame(c.contact);
        const AI_Message out = Deflect(c.allowed, 1.0f, &direction);
        EXPECT_EQ(out.i1, c.level);
        EXPECT_FLOAT_EQ(out.f1, c.strength);
        EXPECT_EQ(out.vec1.y, 1.0f) << "the direction stays";
        EXPECT_EQ(out.id, 0) << "a whole zeroed message";
    }
}

TEST_F(TalvanFightAimTest, PushingAtAnAngleSlidesAlongTheWall)
{
    struct Case
    {
        float degrees;
        std::int32_t allowed;
        std::int32_t level;
        float strength;
    };
    const Case cases[] = {
        {35.0f, 2, 1, 0.3f + (45.0f - 35.0f) / 45.0f * 0.45f},
        {44.0f, 2, 1, 0.3f + 1.0f / 45.0f * 0.45f},
        {35.0f, 0, -1, 1.0f},
        {60.0f, 2, -1, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        AI_Time_StopTimer(kWallTimer);
        const float angle = c.degrees * 3.14159265f / 180.0f;
        WallAt(angle);
        MATH_Vector direction{0.0f, 1.0f, 0.0f};
        const AI_Message out = Deflect(c.allowed, 1.0f, &direction);
        EXPECT_EQ(out.i1, c.level);
        EXPECT_NEAR(out.f1, c.strength, 1e-5f);
        // Along the wall: at right angles to its normal, on the side the push leans to.
        EXPECT_NEAR(direction.x * std::sin(angle) - direction.y * std::cos(angle), 0.0f, 1e-5f);
        EXPECT_NEAR(std::hypot(direction.x, direction.y), 1.0f, 1e-5f);
        EXPECT_EQ(out.vec1.x, direction.x);
    }
}

// A wall of material 46 stops a push that meets it within a quarter turn, where another wall would let it
// slide; beyond the quarter turn it leaves the push as any wall does.
TEST_F(TalvanFightAimTest, AWallOfMaterial46StopsAPushWithinAQuarterTurn)
{
    COL_SurfaceMaterial slippery{};
    slippery.id = 46;
    struct Case
    {
        float degrees;
        std::int32_t level;
    };
    for (const Case c : {Case{35.0f, 0}, Case{44.0f, 0}, Case{5.0f, 0}, Case{100.0f, -1}})
    {
        SCOPED_TRACE(c.degrees);
        AI_Time_StartTimer(kWallTimer, 5.0f);
        WallAt(c.degrees * 3.14159265f / 180.0f);
        m_room->world->reports[0].material = &slippery;
        MATH_Vector direction{0.0f, 1.0f, 0.0f};
        const AI_Message out = Deflect(2, 1.0f, &direction);
        EXPECT_EQ(out.i1, c.level);
        EXPECT_EQ(direction.x, 0.0f) << "the push keeps its direction";
        EXPECT_EQ(direction.y, 1.0f);
        EXPECT_EQ(out.f1, 1.0f);
    }
}

TEST_F(TalvanFightAimTest, AWeakPushIsNeverChangedButStartsTheWallTimerAndNoWallStopsIt)
{
    WallAt(0.0f);
    MATH_Vector direction{0.0f, 1.0f, 0.0f};
    AI_Message out = Deflect(2, 0.2f, &direction);
    EXPECT_EQ(out.i1, -1);
    EXPECT_FLOAT_EQ(out.f1, 0.2f);
    EXPECT_NEAR(AI_Time_GetTimerLeft(kWallTimer), 0.5f, 1e-4f);
    m_room->world->reportCount = 0;
    out = Deflect(2, 1.0f, &direction);
    EXPECT_EQ(out.i1, -1);
    EXPECT_EQ(AI_Time_GetTimerLeft(kWallTimer), -10.0f) << "stopped without a wall";
}

} // namespace talvan_fightaim_test
