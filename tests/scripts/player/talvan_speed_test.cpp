// The player's speed procedures on a player with dynamics: the limit, and the push away from the one kind
// of enemy it touches.
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/reports.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "scripts/player/talvan.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_speed_test
{
// An enemy of the model the player is pushed away from, and a model it is not.
constexpr ModelDescription kPusher = OneWordModel("Pusher", 0x0A000691, kOwnVariablesFirst + 0x70);
constexpr ModelDescription kBystander = OneWordModel("Bystander", kOwnKeyFirst + 0x71, kOwnVariablesFirst + 0x71);

class TalvanSpeedTest : public TalvanTest
{
protected:
    TalvanSpeedTest()
    {
        m_otherModels = {&kPusher, &kBystander};
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC;
    }
    void SetUp() override
    {
        TalvanTest::SetUp();
        AI_Dyn_SetMass(m_player, 1.0f);
        m_world = WOR_CurrentWorld;
        WOR_CurrentWorld = World();
    }
    void TearDown() override
    {
        World()->reportCount = 0;
        WOR_CurrentWorld = m_world;
        ScriptTest::TearDown();
    }
    // A contact report between the two objects.
    void Touch(OBJ_GameObject* object, OBJ_GameObject* other)
    {
        COL_Report& r = World()->reports[World()->reportCount++];
        r = {};
        r.object = object;
        r.other = other;
        r.flags = 1;
    }
    void SetSpeed(const MATH_Vector& v) { AI_Dyn_SetSpeed(m_player, &v); }
    MATH_Vector Speed()
    {
        MATH_Vector v{};
        AI_Dyn_GetSpeed(m_player, &v);
        return v;
    }

    WOR_World* m_world = nullptr;
};

TEST_F(TalvanSpeedTest, TheLimitShortensOnlyAFasterSpeed)
{
    const struct
    {
        float maximum;
        float x;
        float y;
    } cases[] = {{10.0f, 3.0f, 4.0f}, {5.0f, 3.0f, 4.0f}, {2.5f, 1.5f, 2.0f}, {0.0f, 0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.maximum);
        SetSpeed({3.0f, 4.0f, 0.0f});
        Talvan::fn_ClampSpeed(m_ref, c.maximum);
        const MATH_Vector v = Speed();
        EXPECT_NEAR(v.x, c.x, 1e-5f);
        EXPECT_NEAR(v.y, c.y, 1e-5f);
        EXPECT_EQ(v.z, 0.0f);
    }
}

TEST_F(TalvanSpeedTest, OnlyAnEnemyOfThePushingModelPushesThePlayerAwayFromItsLine)
{
    OBJ_GameObject* pusher = Actor(kPusher);
    OBJ_GameObject* bystander = Actor(kBystander);
    AI_Obj_SetPosition(m_player, {0.0f, 3.0f, 0.0f});
    AI_Obj_SetPosition(pusher, {0.0f, 0.0f, 0.0f});
    AI_Obj_SetSightAndUp(pusher, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    SetSpeed({1.0f, 0.0f, 0.0f});
    std::int32_t out = -1;

    Touch(m_player, bystander);
    Touch(bystander, pusher);
    Talvan::fn_PushOutOfEnemy(m_ref, &out, -1);
    EXPECT_EQ(out, 0) << "the pusher touches someone else";
    EXPECT_EQ(Speed().x, 1.0f);
    EXPECT_EQ(Speed().y, 0.0f);

    Touch(pusher, m_player);
    Talvan::fn_PushOutOfEnemy(m_ref, &out, -1);
    EXPECT_EQ(out, 1);
    // Two units away from the pusher's line (the x axis), added to the speed.
    EXPECT_NEAR(Speed().x, 1.0f, 1e-5f);
    EXPECT_NEAR(Speed().y, 2.0f, 1e-5f);
    EXPECT_NEAR(Speed().z, 0.0f, 1e-5f);
}

} // namespace talvan_speed_test
