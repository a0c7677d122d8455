// The demo room's scripted objects loaded with the start list as the game loads them: Probe settles on the
// inner wall's face at its first frame and stays there; Trigger sets its user flag once the crate is
// inside its zone, never while the crate is above it; the crate and the ball make themselves bodies.
#include "engine/base/engclock.h"
#include "engine/world/engine.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "tests/engine/world/demo_fixture.h"
#include "tools/demo/demoprobes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tvm_tools;

namespace
{
constexpr std::uint32_t kCrate = 0x0E000204; // the room's crate
constexpr std::uint32_t kBall = 0x0E000205;  // the room's ball
constexpr std::uint32_t kUserFlag = 0x0100;
constexpr std::uint32_t kOnGround = 0x400000;

using DemoProbesTest = DemoTest;
using DemoBodiesTest = DemoTest;
} // namespace

TEST_F(DemoProbesTest, TheProbeStandsOnTheWallsFace)
{
    OBJ_GameObject* probe = LoadStartListAiObject(kDemoProbe);
    ASSERT_NE(probe, nullptr);
    TIM_Clock.frameTime = 1.0f / 60.0f;
    for (int frame = 0; frame < 30; ++frame)
    {
        ENG_EngineUpdate();
        SCOPED_TRACE(frame);
        const float* t = probe->matrices[0].m[3];
        EXPECT_NEAR(t[0], 0.0f, 1e-3f);
        EXPECT_NEAR(t[1], -0.5f, 1e-3f);
        EXPECT_NEAR(t[2], 1.0f, 1e-3f);
    }
}

// The room's crate rests where it was loaded, above the zone; the test lowers it step by step through
// the zone's top (z = 2) as a fall would.
TEST_F(DemoProbesTest, TheTriggerSeesTheCrateOnlyInsideItsZone)
{
    OBJ_GameObject* trigger = LoadStartListAiObject(kDemoTrigger);
    ASSERT_NE(trigger, nullptr);
    OBJ_GameObject* crate = SuperWorldObject(kCrate);
    ASSERT_NE(crate, nullptr);
    TIM_Clock.frameTime = 1.0f / 60.0f;
    bool wasInside = false;
    for (int frame = 0; frame < 60; ++frame)
    {
        crate->matrices[0].m[3][2] = 5.0f - 0.1f * static_cast<float>(frame);
        ENG_EngineUpdate();
        SCOPED_TRACE(frame);
        const float z = crate->matrices[0].m[3][2];
        const bool flagged = (trigger->secondFlags & kUserFlag) != 0;
        if (z > 2.05f)
        {
            EXPECT_FALSE(flagged);
        }
        if (wasInside)
        {
            EXPECT_TRUE(flagged);
        }
        wasInside = wasInside || z < 1.95f;
    }
    EXPECT_TRUE(wasInside);
    EXPECT_TRUE(trigger->secondFlags & kUserFlag);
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
