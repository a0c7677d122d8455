// The demo room's scripted objects loaded with the start list as the game loads them, with no script table
// installed: Probe's and Trigger's nodes run (demo_checks.h says what they must do); the crate and the ball
// make themselves bodies.
#include "engine/base/engclock.h"
#include "engine/world/engine.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "tests/engine/world/demo_checks.h"
#include "tests/engine/world/demo_fixture.h"
#include "tools/demo/demoprobes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tvm_tools;

namespace demoprobes_test
{
constexpr std::uint32_t kCrate = 0x0E000204; // the room's crate
constexpr std::uint32_t kBall = 0x0E000205;  // the room's ball
constexpr std::uint32_t kOnGround = 0x400000;

using DemoProbesTest = DemoTest;
using DemoBodiesTest = DemoTest;

TEST_F(DemoProbesTest, TheProbeStandsOnTheWallsFace)
{
    ExpectTheProbeStandsOnTheWallsFace(LoadStartListAiObject(kDemoProbe));
}

TEST_F(DemoProbesTest, TheTriggerSeesTheCrateOnlyInsideItsZone)
{
    const OBJ_GameObject* trigger = LoadStartListAiObject(kDemoTrigger);
    ExpectTheTriggerSeesTheCrateOnlyInsideItsZone(trigger, SuperWorldObject(kCrate));
}

// The crate and the ball: their AI makes them bodies at its initialisation, then the world's update pass
// lets the crate fall onto the floor and slides the ball to the west wall.
TEST_F(DemoBodiesTest, TheCrateFallsOntoTheFloorAndTheBallSlidesToTheWestWall)
{
    OBJ_GameObject* crate = LoadStartListAiObject(kCrate);
    ASSERT_NE(crate, nullptr);
    OBJ_GameObject* ball = SuperWorldObject(kBall);
    ASSERT_NE(ball, nullptr);
    TIM_Clock.frameTime = 1.0f / 60.0f;
    ENG_EngineUpdate();
    for (OBJ_GameObject* body : {crate, ball})
    {
        const DYN_DynamicsData* record = body->base->dynamics;
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->flags & (DYN_F_FORCE | DYN_F_FACTOR | 0x80000000u), DYN_F_FORCE | DYN_F_FACTOR | 0x80000000u);
        ASSERT_NE(record->force, nullptr);
        EXPECT_EQ(record->force->vectors[0].z, -9.81f);
        EXPECT_EQ(record->force->friction.x, 0.0f);
        ASSERT_NE(record->factor, nullptr);
        EXPECT_EQ(record->factor->f[0], 0.0f);
        EXPECT_EQ(record->factor->f[1], 1.0f);
        EXPECT_EQ(record->inverseMass, 1.0f);
    }
    EXPECT_LT(crate->matrices[0].m[3][2], 5.0f);
    std::vector<float> ballX;
    for (int frame = 2; frame <= 240; ++frame)
    {
        ENG_EngineUpdate();
        if (frame > 237)
        {
            ballX.push_back(ball->matrices[0].m[3][0]);
        }
    }
    EXPECT_NEAR(crate->matrices[0].m[3][2], 0.5f, 0.01f);
    EXPECT_EQ(crate->matrices[0].m[3][0], -5.0f);
    EXPECT_EQ(crate->matrices[0].m[3][1], 5.0f);
    EXPECT_TRUE(crate->base->dynamics->flags & kOnGround);
    for (const float x : ballX)
    {
        EXPECT_NEAR(x, -9.5f, 0.01f);
        EXPECT_NEAR(x, ballX.front(), 0.001f);
    }
    EXPECT_NEAR(ball->matrices[0].m[3][2], 0.5f, 0.01f);
}

} // namespace demoprobes_test
