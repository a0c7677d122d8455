#include "engine/world/clockhooks.h"

#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/world/engglobals.h"

#include <gtest/gtest.h>

// The hooks, the engine clock and the AI clock go back to their start state: the paused time the AI clock
// added up would shift it in every later test of the process.
class ClockHooks : public testing::Test
{
protected:
    void TearDown() override
    {
        TIM_SetClockHooks(TIM_ClockHooks{});
        TIM_Clock = TIM_EngineClock{};
        AI_Time_Reset();
    }
};

TEST_F(ClockHooks, TheClockSeesTheDisplaysFixedStep)
{
    ENG_InstallClockHooks();
    DISP_DisplayContext context{};
    context.displayModes = DISP_CF_FIXED_STEP;
    ENG_DisplayContext = &context;
    TIM_ClockReset();
    TIM_ClockStep();
    EXPECT_EQ(TIM_Clock.realDelta, 1000);
    EXPECT_FLOAT_EQ(TIM_Clock.frameTime, 0.001f);
    ENG_DisplayContext = nullptr;
}

TEST_F(ClockHooks, PlayTimeLeavesOutWhatTheAIClockSpentPaused)
{
    ENG_InstallClockHooks();
    TIM_Clock = TIM_EngineClock{};
    TIM_Clock.gameTime = 6600000;
    TIM_ResetPlayTime();
    TIM_Clock.gameTime += 6600000;
    EXPECT_EQ(TIM_GetPlayTimeSeconds(), 6u);
    AI_Time_Pause();
    TIM_Clock.gameTime += 6000000;
    EXPECT_EQ(TIM_GetPlayTimeSeconds(), 6u);
    EXPECT_EQ(AI_Time_Resume(), 0);
    TIM_Clock.gameTime += 600000;
    EXPECT_EQ(TIM_GetPlayTimeSeconds(), 7u); // 6.6 + 0.6 s, the paused 6 s left out

    AI_Time_Pause();
    AI_Time_Pause();
    TIM_SetPlayTimeSeconds(100);
    EXPECT_EQ(AI_Time.pauseCount, 0) << "setting play time ends the pause however deep";
}
