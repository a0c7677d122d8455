// The demo's player start on the demo's actor playing the player: made the main actor, with its input held
// for the first second.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/demo/demoplayerstart.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_states.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace
{
class DemoPlayerStartTest : public TalvanTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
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

TEST_F(DemoPlayerStartTest, TheActorBecomesTheMainActorWithItsInputHeldForASecond)
{
    ASSERT_EQ(InputAllowed(), 1);
    DemoPlayerStart::bhv_Start();
    EXPECT_EQ(AI_GetMainActor(), m_player);
    EXPECT_EQ(InputAllowed(), 0);
    RealFrame(0.9f);
    EXPECT_EQ(InputAllowed(), 0) << "still held";
    RealFrame(0.2f);
    EXPECT_EQ(InputAllowed(), 1);
    EXPECT_TRUE(m_diagnostics.empty());
}

} // namespace
