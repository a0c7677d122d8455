// The AI clock, pauses, the time scale and the keyed timers, on engine clock fields set by hand.
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/world/engglobals.h"
#include "engine/world/recorder.h"
#include "platform/dialog.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/sound_glue_double/sound_glue_double.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace tvm_tools;

namespace aitime_test
{
// Tests move the clock by writing its fields, then read the AI time functions, so no real time
// passes. The time scale log and the recorder pointer are global and are reset around each test.
class TimeTest : public AiTest
{
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        SNDG_ClearTimeScaleLog();
    }
    void TearDown() override
    {
        // A test may have installed a recorder that lives on its own stack. It is gone by now, so
        // the pointer has to be dropped before the base class tears down.
        ENG_Recorder = nullptr;
        AiTest::TearDown();
    }
    // Game and real time at the same second.
    static void At(float seconds)
    {
        TIM_Clock.gameTimeSeconds = seconds;
        // The integer clocks count microseconds: 10 seconds become 10000000. Seconds and
        // microseconds must agree, because the functions under test report both.
        TIM_Clock.gameTime = static_cast<std::int64_t>(seconds * 1e6);
        TIM_Clock.realTimeSeconds = seconds;
        TIM_Clock.realTime = TIM_Clock.gameTime;
    }
};

TEST_F(TimeTest, APausedStretchLeavesTheClock)
{
    At(10.0f);
    AI_Time_Pause();
    // The pause lasts from 10 to 14, so 4 seconds are taken off from here on: 14 reads as 10, and
    // 15 further down reads as 11.
    At(14.0f);
    EXPECT_EQ(AI_Time_Resume(), 0);
    EXPECT_EQ(AI_Time_GetCurrent(), 10.0f);
    EXPECT_EQ(AI_Time_GetClockMicro(), 10000000u);
    EXPECT_EQ(TIM_Clock.playTimeBase, 4000000) << "play time does not count the pause";
    // No pause is open any more. The count must stay at 0 and the 4 seconds must not be taken off
    // twice.
    EXPECT_EQ(AI_Time_Resume(), 0);
    EXPECT_EQ(AI_Time_GetCurrent(), 10.0f) << "a second resume changes nothing";
    At(15.0f);
    EXPECT_EQ(AI_Time_GetCurrent(), 11.0f);
    EXPECT_EQ(AI_Time_GetRealTime(), 11.0f);
}

TEST_F(TimeTest, TwoPausesNeedTwoResumes)
{
    At(1.0f);
    AI_Time_Pause();
    AI_Time_Pause();
    At(3.0f);
    // The result is the number of pauses still open. The offset stays 0 until the last one is
    // closed, and then the whole stretch from 1 to 3 is taken off at once.
    EXPECT_EQ(AI_Time_Resume(), 1);
    EXPECT_EQ(AI_Time.pauseCount, 1);
    EXPECT_EQ(AI_Time.pauseOffset, 0.0f);
    EXPECT_EQ(AI_Time_Resume(), 0);
    EXPECT_EQ(AI_Time_GetGameTime(), 1.0f);
}

TEST_F(TimeTest, PlaybackFollowsTheRecorderAndResumeMovesItsTime)
{
    VCR_Recorder recorder{};
    recorder.state = 4;
    // In state 4 the current time comes from this clock, in microseconds, so it reads 6 seconds
    // while the game time stays at 20.
    recorder.sampleClock = 6000000;
    ENG_Recorder = &recorder;
    At(20.0f);
    EXPECT_EQ(AI_Time_GetCurrent(), 6.0f);
    EXPECT_EQ(AI_Time_GetGameTime(), 20.0f);
    AI_Time_Pause();
    At(22.0f);
    AI_Time_Resume();
    // The 2 paused seconds are added to the recorder's clock as well. The offset then takes them
    // off again, 8 - 2 = 6, so playback goes on where it was.
    EXPECT_EQ(recorder.sampleClock, 8000000);
    EXPECT_EQ(AI_Time_GetCurrent(), 6.0f);
}

TEST_F(TimeTest, TimeScaleFadesTheMasterVolume)
{
    struct Row
    {
        float given;
        float stored;
        int fades;
        float seconds;
    };
    // A negative scale is stored as its magnitude and starts no fade. A scale of 1 fades at once,
    // and 0.25 takes half a second.
    const Row rows[] = {{-0.5f, 0.5f, 0, 0.0f}, {1.0f, 1.0f, 1, 0.0f}, {0.25f, 0.25f, 1, 0.5f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.given);
        // The log adds up over calls, so it is emptied to make the count belong to this row.
        SNDG_ClearTimeScaleLog();
        AI_Time_SetTimeScale(row.given);
        EXPECT_EQ(AI_Time_GetTimeScale(), row.stored);
        int count = 0;
        const SNDG_TimeScaleCall* log = SNDG_TimeScaleLog(&count);
        ASSERT_EQ(count, row.fades);
        if (count)
        {
            EXPECT_EQ(log[0].target, row.stored);
            EXPECT_EQ(log[0].seconds, row.seconds);
        }
    }
}

TEST_F(TimeTest, AScaleThatIsNotFiniteKeepsThePreviousOneAndIsReportedOnce)
{
    AI_Time_SetTimeScale(0.5f);
    PLAT_CaptureDebugOutput(true);
    for (const float bad :
         {std::nanf(""), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()})
    {
        AI_Time_SetTimeScale(bad);
        EXPECT_EQ(AI_Time_GetTimeScale(), 0.5f);
    }
    std::string log = PLAT_CapturedDebugOutput();
    // Equal first and last positions mean one report at most. Both are also equal when there is
    // none, which the next check rules out.
    EXPECT_EQ(log.find("AI_Time_SetTimeScale"), log.rfind("AI_Time_SetTimeScale")) << log;
    EXPECT_NE(log.find("AI_Time_SetTimeScale"), std::string::npos);
    AI_Time_SetTimeScale(0.75f);
    EXPECT_EQ(AI_Time_GetTimeScale(), 0.75f);
    AI_Time_SetTimeScale(std::nanf(""));
    log = PLAT_CapturedDebugOutput();
    // The captured output still holds the first report, so a second one makes the two positions
    // differ.
    EXPECT_NE(log.find("AI_Time_SetTimeScale"), log.rfind("AI_Time_SetTimeScale"))
        << "a finite value re-arms the report";
    PLAT_CaptureDebugOutput(false);
    // The scale is global state, so it goes back to normal speed for the tests that follow.
    AI_Time_SetTimeScale(1.0f);
}

TEST_F(TimeTest, TimersRunOutStopAndGo)
{
    At(100.0f);
    // Ends at 102. The time left goes negative after that: at 103 it is -1.
    AI_Time_StartTimer(7, 2.0f);
    EXPECT_EQ(AI_Time_GetTimerLeft(7), 2.0f);
    At(103.0f);
    EXPECT_EQ(AI_Time_GetTimerLeft(7), -1.0f);
    AI_Time_UpdateTimers();
    EXPECT_EQ(AI_Time_GetTimerLeft(7), -1.0f) << "readable for 10 s after it ran out";
    // This is 10.5 seconds past the end, beyond the 10 for which the timer stays readable, so the
    // update stops it. The stop time is 112.5, and -10 is the answer for a stopped timer.
    At(112.5f);
    AI_Time_UpdateTimers();
    EXPECT_EQ(AI_Time_GetTimerLeft(7), -10.0f) << "stopped";
    // A rewind before the stop would let a kept timer run again: the only way to see it is still there.
    At(122.0f);
    AI_Time_UpdateTimers();
    // The clock is now before the stop at 112.5 but after the start at 100, so the timer runs
    // again: 102 - 105 = -3.
    At(105.0f);
    AI_Time_UpdateTimers();
    EXPECT_EQ(AI_Time_GetTimerLeft(7), -3.0f) << "kept 9.5 s after its stop";
    At(112.5f);
    AI_Time_StopTimer(7);
    At(123.0f);
    AI_Time_UpdateTimers();
    // The same rewind as before would give -3 if the timer were still held. A missing timer
    // answers -10, just like a stopped one.
    At(105.0f);
    AI_Time_UpdateTimers();
    EXPECT_EQ(AI_Time_GetTimerLeft(7), -10.0f) << "erased 10.5 s after its stop";
    EXPECT_EQ(AI_Time_GetTimerLeft(99), -10.0f) << "a missing timer";
}

TEST_F(TimeTest, ARestartOverwritesAndRewindsEraseOrRestart)
{
    At(50.0f);
    AI_Time_StartTimer(1, 4.0f);
    AI_Time_StopTimer(1);
    EXPECT_EQ(AI_Time_GetTimerLeft(1), -10.0f);
    AI_Time_StartTimer(1, 6.0f);
    EXPECT_EQ(AI_Time_GetTimerLeft(1), 6.0f) << "a restart clears the stop";

    At(60.0f);
    AI_Time_StopTimer(1);
    // The restarted timer ends at 50 + 6 = 56, so at 58 it has -2 left.
    At(58.0f); // rewound before the stop, after the start
    AI_Time_UpdateTimers();
    EXPECT_EQ(AI_Time_GetTimerLeft(1), -2.0f) << "runs again";
    At(40.0f); // before the start
    AI_Time_UpdateTimers();
    // Back at the start time a kept timer would show its full 6 seconds, so -10 proves that the
    // rewind to 40 removed it.
    At(50.0f);
    EXPECT_EQ(AI_Time_GetTimerLeft(1), -10.0f) << "erased";
    AI_Time_StartTimer(1, 1.0f);
    EXPECT_EQ(AI_Time_GetTimerLeft(1), 1.0f);
}

// The clock reads 0 in the first frame, when scripts set themselves up: a stop then is a stop.
TEST_F(TimeTest, ATimerStoppedAtClockZeroStaysStopped)
{
    At(0.0f);
    AI_Time_StartTimer(2, 3.0f);
    // The stop time is 0 here, so 0 cannot also serve as the mark of a timer that was never
    // stopped.
    AI_Time_StopTimer(2);
    EXPECT_EQ(AI_Time_GetTimerLeft(2), -10.0f);
    AI_Time_UpdateTimers();
    At(1.0f);
    AI_Time_UpdateTimers();
    EXPECT_EQ(AI_Time_GetTimerLeft(2), -10.0f);
    At(10.5f);
    AI_Time_UpdateTimers();
    At(1.0f);
    EXPECT_EQ(AI_Time_GetTimerLeft(2), -10.0f) << "erased 10.5 s after its stop";
}

TEST_F(TimeTest, RealTimersFollowTheRealClock)
{
    At(10.0f);
    AI_Time_StartRealTimer(3, 5.0f);
    // The two clocks are set apart by hand, since At moves them together. The timer ends at 15 in
    // real time, so 3 seconds are left at 12; by the game clock it would be long over.
    TIM_Clock.gameTimeSeconds = 100.0f;
    TIM_Clock.realTimeSeconds = 12.0f;
    EXPECT_EQ(AI_Time_GetTimerLeft(3), 3.0f);
    AI_Time_UpdateTimers();
    EXPECT_EQ(AI_Time_GetTimerLeft(3), 3.0f) << "the game clock's jump does not erase it";
}

TEST_F(TimeTest, ElapsedTestsAndFrameTime)
{
    At(10.0f);
    // The limit itself counts: 8 + 2 = 10 has elapsed at 10, while 8.5 + 2 has not.
    EXPECT_EQ(AI_Time_IsElapsed(8.0f, 2.0f), 1);
    EXPECT_EQ(AI_Time_IsElapsed(8.5f, 2.0f), 0);
    EXPECT_EQ(AI_Time_IsGameTimeElapsed(8.0f, 2.0f), 1);
    EXPECT_EQ(AI_Time_IsRealTimeElapsed(9.0f, 2.0f), 0);
    TIM_Clock.frameTime = 0.5f;
    AI_CurObject = nullptr;
    EXPECT_EQ(AI_Time_GetFrameTime(), 0.5f);
}

TEST_F(TimeTest, ResetPlayTimeEndsEveryPause)
{
    At(5.0f);
    AI_Time_Pause();
    AI_Time_Pause();
    At(9.0f);
    AiAssembler a;
    // The two natives run in this order in one script, after two pauses that were never resumed.
    a.Native(7110).Native(7099);
    AI_Function* f = Function(a.Finish());
    Run(f, nullptr);
    EXPECT_EQ(TopInt(), 0);
    EXPECT_EQ(AI_Time.pauseCount, 0);
    EXPECT_EQ(TIM_GetPlayTimeSeconds(), 0u);
    // The 4 paused seconds remain taken off: 9 - 4 = 5. Ending the pauses does not make the AI
    // clock jump.
    EXPECT_EQ(AI_Time_GetCurrent(), 5.0f);
}

} // namespace aitime_test
