// The demo's player start on the demo's actor playing the player: made the main actor and given a body; the
// input hold is the player's own start-up's.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aitime.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "scripts/demo/demoplayerstart.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace demoplayerstart_test
{
class DemoPlayerStartTest : public TalvanTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC;
        OpenPlayerScene({DemoPlayerStart::kActorKey});
        MapObject(DemoPlayerStart::kActorKey, m_player);
        AI_Time_Reset();
        TIM_Clock.realTimeSeconds = 10.0f;
    }
    void TearDown() override
    {
        AI_Time_Reset();
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
    std::int32_t InputAllowed()
    {
        std::int32_t allowed = -1;
        Talvan::fn_IsInputAllowed(m_ref, &allowed);
        return allowed;
    }
};

TEST_F(DemoPlayerStartTest, TheActorBecomesTheMainActorWithABodyAndItsInputLeftAlone)
{
    ASSERT_EQ(InputAllowed(), 1);
    DemoPlayerStart::bhv_Start();
    EXPECT_EQ(AI_GetMainActor(), m_player);
    const DYN_DynamicsData* body = m_player->base->dynamics;
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->flags & DemoPlayerStart::kBodyFlags, DemoPlayerStart::kBodyFlags) << "awake, with its records";
    MATH_Vector gravity{};
    AI_Dyn_GetGravity(m_player, &gravity);
    EXPECT_FLOAT_EQ(gravity.z, DemoPlayerStart::kGravityZ);
    EXPECT_EQ(InputAllowed(), 1) << "the player's start-up holds it, not the level";
    EXPECT_TRUE(m_diagnostics.empty());
}

// The level's switch after the load: the player's input goes on once his start-up has run, not before.
TEST_F(DemoPlayerStartTest, TheInputGoesOnOnceThePlayersStartUpHasRun)
{
    DemoPlayerStart::bhv_Start();
    for (const std::int32_t initDone : {0, 1})
    {
        SCOPED_TRACE(initDone);
        Set(m_instance, Talvan::mb_InputOn, 0);
        Set(m_instance, Talvan::mb_InitDone, initDone);
        DemoPlayerStart::bhv_SwitchInputOn();
        EXPECT_EQ(Get(m_instance, Talvan::mb_InputOn), initDone);
    }
}

} // namespace demoplayerstart_test
