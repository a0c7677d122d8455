// A script steps one object's dynamics and collisions at once: the reports that step adds are resolved,
// those already in the world are left to the world's own response.
#include "engine/base/engclock.h"
#include "engine/collision/colset.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/worldtables.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

namespace aidynamicsnow_test
{
constexpr std::uint32_t kUpdateDynamicsNow = 8178;
constexpr std::uint32_t kAwake = 0x80000001u;

class DynamicsNowTest : public AiTest
{
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        m_savedFrameTime = TIM_Clock.frameTime;
        TIM_Clock.frameTime = 1.0f / 60.0f;
    }
    void TearDown() override
    {
        TIM_Clock.frameTime = m_savedFrameTime;
        AiTest::TearDown();
    }

    // A dynamic body with the momentum, over the floor and able to touch it.
    OBJ_GameObject* Body(const MATH_Vector& position, const MATH_Vector& momentum)
    {
        OBJ_GameObject* body = scene.AddMover(position, 0.5f, OBJ_ID_DYNAMIC);
        *COL_GetZoneSet(body)->previous = Placement({position.x, position.y, position.z + 0.2f});
        DYN_DynamicsData* dynamics = body->base->dynamics;
        dynamics->flags = kAwake;
        dynamics->inverseMass = 1.0f;
        dynamics->momentum = momentum;
        Link(body, floor);
        return body;
    }

    float m_savedFrameTime = 0.0f;
    CollisionWorld scene;
    OBJ_GameObject* floor = scene.Add({MakeBoxElement({-10, -10, -1}, {10, 10, 0})}, Placement({0, 0, 0}));
};

TEST_F(DynamicsNowTest, OnlyTheReportsOfTheStepAreResolved)
{
    OBJ_GameObject* earlier = Body({5, 0, 3}, {1, 0, 0});
    OBJ_GameObject* body = Body({0, 0, 0.45f}, {0, 0, -1});
    // A report of the world's pass before the call: a wall the other body runs into.
    scene.world->reports[0] = {.object = earlier, .other = floor, .normal = {-1, 0, 0}, .flags = COL_RF_WALL};
    scene.world->reportCount = 1;

    AI_CurObject = AI_CallObject = body;
    CallNative(kUpdateDynamicsNow);
    ASSERT_GT(scene.world->reportCount, 1u) << "the body met the floor";
    EXPECT_EQ(scene.world->reports[0].object, earlier);
    EXPECT_EQ(earlier->base->dynamics->momentum.x, 1.0f) << "the report before the call is not resolved";
    MATH_Vector velocity;
    DYN_GetVelocity(body->base->dynamics, &velocity);
    EXPECT_GE(velocity.z, -1e-5f) << "the body's own floor report stopped its fall";
    EXPECT_GE(body->matrices[0].m[3][2], 0.5f - 1e-3f) << "and the pass put it on the floor";
}

TEST_F(DynamicsNowTest, WithoutACurrentWorldNothingMoves)
{
    OBJ_GameObject* body = Body({0, 0, 0.45f}, {0, 0, -1});
    WOR_CurrentWorld = nullptr;
    AI_CurObject = AI_CallObject = body;
    CallNative(kUpdateDynamicsNow);
    WOR_CurrentWorld = scene.world;
    EXPECT_EQ(scene.world->reportCount, 0u);
    EXPECT_EQ(body->base->dynamics->momentum.z, -1.0f);
    EXPECT_EQ(body->matrices[0].m[3][2], 0.45f);
}

} // namespace aidynamicsnow_test
