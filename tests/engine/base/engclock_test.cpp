/*
 * Drives the engine clock, play time and stopwatches from a fake tick counter, so each expected
 * time is exact. A test advances the counter, lets TIM_ClockStep turn the raw time into a frame
 * delta, and reads the results in the global TIM_Clock. The display's fixed step and the AI pause
 * reach the clock through hooks that read one shared Above object. Clock and hooks are global, so
 * the fixture rebuilds both before each test.
 */
#include "engine/base/engclock.h"
#include "engine/base/stopwatch.h"
#include "tests/support/fake_clock.h"

#include "Extern/Base/common/src/base/clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace engclock_test
{
// What the display and the AI clock tell the engine clock, as the tests set it.
struct Above
{
    bool fixedStep = false;
    bool aiPaused = false;
    std::int64_t aiPausedAt = 0;
    int pauseEnds = 0;
};

// The hooks capture nothing and reach the tests' settings through this single static object.
Above& Hooked()
{
    static Above above;
    return above;
}

void InstallHooks()
{
    TIM_ClockHooks hooks{};
    hooks.fixedStep = [] { return Hooked().fixedStep; };
    hooks.aiPausedAt = [](std::int64_t* gameTime)
    {
        *gameTime = Hooked().aiPausedAt;
        return Hooked().aiPaused;
    };
    hooks.endAIPause = []
    {
        // Counts only calls that find a pause in force, so pauseEnds gives the number of pauses
        // really ended.
        Hooked().pauseEnds += Hooked().aiPaused ? 1 : 0;
        Hooked().aiPaused = false;
    };
    TIM_SetClockHooks(hooks);
}

void PauseAI()
{
    Hooked().aiPaused = true;
    Hooked().aiPausedAt = TIM_Clock.gameTime;
}

// The engine clock on the layer's fake counters: the time-stamp counter counts nanoseconds, so the
// measured rate is 1000 ticks per microsecond, and a step of n microseconds is n * 1000 ticks.
class EngineClock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLAT_SetFakeClockReadStep(1000); // lets the rate measurement's polling loop end
        ASSERT_EQ(cvn::Clock::GetInstance()->ticksPerMicrosecond, 1000u);
        // From here on, reading the counter no longer moves it, and time passes only through
        // Advance.
        PLAT_SetFakeClockReadStep(0);
        Restart();
    }

    void Restart()
    {
        // Replaces the whole clock, including the time scale and forced time that a test may have
        // changed, before the reset takes its new starting point.
        TIM_Clock = TIM_EngineClock{};
        Hooked() = Above{};
        InstallHooks();
        TIM_ClockReset();
    }

    void Step(std::int64_t microseconds)
    {
        // Advance gets an unsigned count, so this cannot go backwards; the test of a backward step
        // moves TIM_Clock.now instead.
        m_fake.Advance(static_cast<ULONGLONG>(microseconds) * 1000);
        TIM_ClockStep();
    }

    FakeClockScope m_fake;
};

// Each raw step is rounded to a whole millisecond and the error gathers in the remainder. Steps of
// 1499 give 1000 with 499 left, 1000 with 998 left, then 1497, of which a full 1000 is paid out:
// delta 2000, remainder 497. A negative remainder is not taken back, so 16667 stays at 17000 while
// the remainder sinks by 333 a step.
TEST_F(EngineClock, MillisecondGridRoundsAndOnlyAddsTheRemainderBack)
{
    struct Case
    {
        std::vector<std::int64_t> raw;
        std::vector<std::int64_t> deltas;
        std::int64_t remainder;
    } cases[] = {
        {{16667, 16667, 16667}, {17000, 17000, 17000}, -999},
        {{1499, 1499, 1499}, {1000, 1000, 2000}, 497},
        {{200000}, {66000}, 0},
        {{300}, {1000}, 300},
        {{0}, {1000}, 0},
        {{2500, 2500}, {3000, 3000}, -1000}, // half a millisecond rounds up
    };
    for (const Case& c : cases)
    {
        Restart();
        for (std::size_t i = 0; i < c.raw.size(); ++i)
        {
            Step(c.raw[i]);
            EXPECT_EQ(TIM_Clock.realDelta, c.deltas[i]) << c.raw[i] << " step " << i;
            EXPECT_EQ(TIM_Clock.frameDelta, c.deltas[i]);
        }
        EXPECT_EQ(TIM_Clock.remainder, c.remainder) << c.raw[0];
    }
}

TEST_F(EngineClock, ABackwardStepIsFlooredToOneMillisecond)
{
    Step(5000);
    // The counter read 2 ms earlier than the last step: ((-1500) / 1000) x 1000 = -1000.
    TIM_Clock.now += 2000;
    TIM_ClockStep();
    EXPECT_EQ(TIM_Clock.realDelta, 1000);
    // Raw -2000 less the rounded -1000 leaves -1000; the floor that lifts the delta to 1000 does
    // not enter into it.
    EXPECT_EQ(TIM_Clock.remainder, -1000);
}

TEST_F(EngineClock, FrameTimeIsCappedAndScaled)
{
    Step(16667);
    EXPECT_FLOAT_EQ(TIM_Clock.frameTime, 0.017f);
    EXPECT_EQ(TIM_Clock.gameTime, 17000);
    EXPECT_FLOAT_EQ(TIM_Clock.gameTimeSeconds, 0.017f);

    TIM_Clock.timeScale = 0.5f;
    Step(20000);
    // The scale applies to frame and game time but not to real time: 17000 + 10000 = 27000 against
    // 17000 + 20000 = 37000.
    EXPECT_EQ(TIM_Clock.frameDelta, 10000);
    EXPECT_EQ(TIM_Clock.realDelta, 20000);
    EXPECT_FLOAT_EQ(TIM_Clock.frameTime, 0.01f);
    EXPECT_FLOAT_EQ(TIM_Clock.unscaledFrameTime, 0.02f);
    EXPECT_EQ(TIM_Clock.gameTime, 27000);
    EXPECT_EQ(TIM_Clock.realTime, 37000);
    EXPECT_FLOAT_EQ(TIM_Clock.realTimeSeconds, 0.037f);

    TIM_Clock.timeScale = 1.0f;
    Step(500000);
    EXPECT_EQ(TIM_Clock.realDelta, 66000);
    EXPECT_FLOAT_EQ(TIM_Clock.frameTime, 0.066f);
}

TEST_F(EngineClock, SixtyHertzRunsAboutTwoPercentFast)
{
    // Ten seconds of 60-Hz frames become 10.2 s of game time; the remainder keeps sinking.
    for (int i = 0; i < 600; ++i)
    {
        Step(16667);
    }
    EXPECT_EQ(TIM_Clock.gameTime, 600 * 17000);
    EXPECT_EQ(TIM_Clock.remainder, -333 * 600);
    // The clock's position follows the raw counter, not the rounded deltas, so rounding errors do
    // not build up in it.
    EXPECT_EQ(TIM_Clock.now, 600 * 16667);
}

TEST_F(EngineClock, ForcedTimeWinsAndIsNotCappedToTheGrid)
{
    // Forced time is an absolute time in seconds, so the delta is its distance from the previous
    // forced time: 500000 on the first step. Only frameTime is capped here; realDelta and gameTime
    // take the full jump.
    TIM_Clock.forcedTime = 0.5f;
    Step(16667);
    EXPECT_EQ(TIM_Clock.realDelta, 500000);
    EXPECT_FLOAT_EQ(TIM_Clock.frameTime, 0.066f);
    EXPECT_EQ(TIM_Clock.gameTime, 500000);
    EXPECT_EQ(TIM_Clock.previousForcedTime, 0.5f);
    // The same forced time again: no progress, so the floor.
    Step(16667);
    EXPECT_EQ(TIM_Clock.realDelta, 1000);
    EXPECT_EQ(TIM_Clock.remainder, 0);
}

TEST_F(EngineClock, RepeatDeltaIsUsedOnce)
{
    Step(17000);
    TIM_Clock.repeatDelta = true;
    Step(250000); // a long load
    EXPECT_EQ(TIM_Clock.realDelta, 17000);
    EXPECT_FALSE(TIM_Clock.repeatDelta);
    // The long step has moved the clock's position even though its length was replaced, so this
    // delta is 20000 and does not include the load.
    Step(20000);
    EXPECT_EQ(TIM_Clock.realDelta, 20000);
}

TEST_F(EngineClock, DisplayFixedStepGivesOneMillisecondFrames)
{
    Hooked().fixedStep = true;
    TIM_Clock.timeScale = 0.5f;
    Step(33000);
    EXPECT_FLOAT_EQ(TIM_Clock.frameTime, 0.001f);
    // The time scale of 0.5 is ignored in this mode, or this would be 500.
    EXPECT_EQ(TIM_Clock.frameDelta, 1000);
    EXPECT_EQ(TIM_Clock.realDelta, 1000);
    EXPECT_EQ(TIM_Clock.gameTime, 1000);
    Hooked().fixedStep = false;
    Step(33000);
    EXPECT_EQ(TIM_Clock.realDelta, 33000);
}

TEST_F(EngineClock, ResetRestartsTheStopwatchAndZeroesTheTimes)
{
    Step(40000);
    TIM_Clock.playTimeOffset = 5;
    TIM_ClockReset();
    EXPECT_EQ(TIM_Clock.gameTime, 0);
    EXPECT_EQ(TIM_Clock.remainder, 0);
    EXPECT_EQ(TIM_Clock.playTimeOffset, 0);
    EXPECT_EQ(cvn::GetGlobalMicroseconds(), 0u);
    Step(1500000);
    EXPECT_FLOAT_EQ(cvn::GetGlobalTime(), 1.5f);
    EXPECT_EQ(TIM_Clock.now, 1500000);
}

TEST_F(EngineClock, PlayTimeStopsWhileTheAIClockIsPaused)
{
    TIM_ResetPlayTime();
    for (int i = 0; i < 110; ++i)
    {
        // Steps of 60000 stay below the 66000 cap, so game time keeps up with the counter.
        Step(60000);
    }
    EXPECT_EQ(TIM_GetPlayTimeSeconds(), 6u); // 6.6 s
    PauseAI();
    for (int i = 0; i < 100; ++i)
    {
        Step(60000);
    }
    EXPECT_EQ(TIM_GetPlayTimeSeconds(), 6u);
    // Taking the paused stretch out of play time is the AI clock's part when it resumes.
    Hooked().aiPaused = false;
    // Game time ran on to 12.6 s during the pause. The flag was cleared directly, without a resume
    // that would subtract those 6 s.
    EXPECT_EQ(TIM_GetPlayTimeSeconds(), 12u);
}

TEST_F(EngineClock, SettingOrResettingPlayTimeEndsAnyPause)
{
    Step(60000);
    PauseAI();
    TIM_SetPlayTimeSeconds(100);
    EXPECT_EQ(Hooked().pauseEnds, 1);
    for (int i = 0; i < 20; ++i)
    {
        Step(60000);
    }
    // 100 + 20 x 0.06 = 101.2 s, cut to whole seconds. It would still read 100 if the pause had
    // gone on.
    EXPECT_EQ(TIM_GetPlayTimeSeconds(), 101u);

    PauseAI();
    TIM_ResetPlayTime();
    EXPECT_EQ(Hooked().pauseEnds, 2);
    EXPECT_EQ(TIM_GetPlayTimeSeconds(), 0u);
    // Puts the base 5 s ahead of game time, where a plain difference would be negative.
    TIM_Clock.playTimeBase = TIM_Clock.gameTime + 5000000;
    EXPECT_EQ(TIM_GetPlayTimeSeconds(), 0u); // never negative
}

TEST_F(EngineClock, StopwatchCountsFromItsStart)
{
    cvn::Stopwatch watch;
    // A stopwatch that has not been started reads 0.
    EXPECT_EQ(watch.GetElapsedTicks(), 0u);
    m_fake.Advance(5000);
    watch.Start();
    m_fake.Advance(7000);
    EXPECT_EQ(watch.GetElapsedTicks(), 7000u);
    watch.Resume();
    m_fake.Advance(300);
    // Resume counts afresh from its own moment: 300, not 7300.
    EXPECT_EQ(watch.GetElapsedTicks(), 300u);
    watch.Start();
    EXPECT_EQ(watch.GetElapsedTicks(), 0u);
}

TEST_F(EngineClock, SteppedTicksMoveEveryStopwatchOnlyByTheirSteps)
{
    cvn::Stopwatch watch;
    watch.Start();
    m_fake.Advance(5000);
    cvn::UseSteppedTicks(true);
    const std::uint64_t global = cvn::GetGlobalMicroseconds();
    cvn::Stopwatch stepped;
    stepped.Start();
    // However much time passes, the stopwatches stand still between steps.
    m_fake.Advance(1000000000);
    EXPECT_EQ(watch.GetElapsedTicks(), 5000u);
    EXPECT_EQ(stepped.GetElapsedTicks(), 0u);
    for (int frame = 0; frame < 30; ++frame)
    {
        cvn::StepTicks(16666000);
    }
    // The 5000 ticks from before the switch are kept, and the steps are added on top.
    EXPECT_EQ(watch.GetElapsedTicks(), 5000u + 30u * 16666000u);
    EXPECT_EQ(stepped.GetElapsedTicks(), 30u * 16666000u);
    // At 1000 ticks per microsecond, a step of 16666000 ticks is 16666 microseconds.
    EXPECT_EQ(cvn::GetGlobalMicroseconds(), global + 30u * 16666u);
    // The mode is global, so it has to be switched off again for later tests.
    cvn::UseSteppedTicks(false);
    // Back on the processor's counter.
    stepped.Start();
    m_fake.Advance(700);
    EXPECT_EQ(stepped.GetElapsedTicks(), 700u);
}

} // namespace engclock_test
