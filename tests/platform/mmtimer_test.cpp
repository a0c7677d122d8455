/*
 * Exercises one-shot timers, mostly on a fake clock that moves only when a test advances it, so
 * the expected counts are exact. A test sets timers, advances the clock and then waits for the due
 * callbacks before it looks at their results. The exit tests run in child processes on real time,
 * and the last test queries the wave-out capabilities.
 */
#include "platform/mmsystem.h"

#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace mmtimer_test
{
// Reached by the callbacks through their user value, so it must outlive the last pending timer.
// The limit is a plain int: tests write it before arming the first timer or after waiting for the
// due ones.
struct Chain
{
    std::atomic<int> runs{0};
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    int limit = 0;
};

void Tick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* chain = reinterpret_cast<Chain*>(user);
    // A non-zero count means another callback of this chain is still in its body.
    if (chain->inside.fetch_add(1) != 0)
    {
        ++chain->overlaps;
    }
    const int run = ++chain->runs;
    // Leaves before rearming, so a next tick that starts at once is not counted as an overlap.
    chain->inside.fetch_sub(1);
    if (run < chain->limit)
    {
        EXPECT_NE(timeSetEvent(10, 0, Tick, user, TIME_ONESHOT), 0u);
    }
}

TEST(MultimediaTimer, ARearmingTenMillisecondTickRunsAHundredTimesASecond)
{
    FakeClockScope clock;
    Chain chain;
    chain.limit = 1000;
    ASSERT_NE(timeSetEvent(10, 0, Tick, reinterpret_cast<DWORD_PTR>(&chain), TIME_ONESHOT), 0u);
    PLAT_WaitForDueTimers();
    EXPECT_EQ(chain.runs, 0);
    // One step at a time, because each timer is set by the callback before it: 100 steps of 10 ms
    // give 100 runs, far below the limit of 1000.
    for (int step = 0; step < 100; ++step)
    {
        clock.AdvanceMilliseconds(10);
        PLAT_WaitForDueTimers();
    }
    EXPECT_EQ(chain.runs, 100);
    EXPECT_EQ(chain.overlaps, 0);
    // Run 101 is not below 0, so it does not rearm, and no timer is left pointing at the local
    // chain.
    chain.limit = 0; // the pending tick ends the chain
    clock.AdvanceMilliseconds(10);
    PLAT_WaitForDueTimers();
}

void Count(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    ++*reinterpret_cast<std::atomic<int>*>(user);
}

TEST(MultimediaTimer, DueTimersRunInOrderOfTheirTime)
{
    FakeClockScope clock;
    // Static, so that the lambda needs no capture and still converts to a plain callback pointer.
    static std::atomic<int> order{0};
    static int seen[3];
    order = 0;
    const auto record = [](UINT, UINT, DWORD_PTR slot, DWORD_PTR, DWORD_PTR) { seen[slot] = order++; };
    ASSERT_NE(timeSetEvent(30, 0, record, 0, TIME_ONESHOT), 0u);
    ASSERT_NE(timeSetEvent(10, 0, record, 1, TIME_ONESHOT), 0u);
    ASSERT_NE(timeSetEvent(20, 0, record, 2, TIME_ONESHOT), 0u);
    // One jump makes all three due together; slots 1, 2 and 0 must then run in that order, not in
    // the order they were set.
    clock.AdvanceMilliseconds(30);
    PLAT_WaitForDueTimers();
    EXPECT_EQ(seen[1], 0);
    EXPECT_EQ(seen[2], 1);
    EXPECT_EQ(seen[0], 2);
}

TEST(MultimediaTimer, RefusesWhatIsNotOffered)
{
    std::atomic<int> count{0};
    const auto user = reinterpret_cast<DWORD_PTR>(&count);
    // Each call has one thing wrong (periodic mode, no callback, zero delay), so each zero result
    // has a single cause.
    EXPECT_EQ(timeSetEvent(10, 0, Count, user, TIME_PERIODIC), 0u);
    EXPECT_EQ(timeSetEvent(10, 0, nullptr, user, TIME_ONESHOT), 0u);
    EXPECT_EQ(timeSetEvent(0, 0, Count, user, TIME_ONESHOT), 0u);
}

// At exit the service stops before static destruction: a running chain ends without another callback.
TEST(MultimediaTimerExit, NoCallbackAfterTheServiceStopped)
{
    // The child starts afresh: a forked copy would inherit a service whose thread it does not have.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if a tick ran, the count stood still for 30 ms after the stop,
    // and a new timer was refused. A limit of 1 << 30 ticks at 1 ms would take about twelve days,
    // so the chain cannot end by itself.
    EXPECT_EXIT(
        {
            static Chain chain;
            chain.limit = 1 << 30;
            timeSetEvent(1, 0, Tick, reinterpret_cast<DWORD_PTR>(&chain), TIME_ONESHOT);
            // The chain has run however slowly the machine gave the service's thread its turn.
            for (int i = 0; i < 10000 && chain.runs == 0; ++i)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            PLAT_StopTimerService();
            const int runs = chain.runs;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            std::exit(chain.runs == runs && runs > 0 && timeSetEvent(1, 0, Tick, 0, TIME_ONESHOT) == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Here the child exits with the chain still running and no explicit stop; a crash or a hang on
    // the way out would not give code 3.
    EXPECT_EXIT(
        {
            static Chain chain;
            chain.limit = 1 << 30;
            timeSetEvent(1, 0, Tick, reinterpret_cast<DWORD_PTR>(&chain), TIME_ONESHOT);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST(WaveOutCaps, TheMapperAnswersEveryStandardFormat)
{
    WAVEOUTCAPSA caps{};
    ASSERT_EQ(waveOutGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_EQ(caps.dwFormats, 0x0FFFu);
    EXPECT_EQ(caps.dwFormats & WAVE_FORMAT_4S16, WAVE_FORMAT_4S16);
    EXPECT_EQ(caps.wChannels, 2);
    EXPECT_EQ(waveOutGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
    // A size one byte short is refused as an invalid parameter.
    EXPECT_EQ(waveOutGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps - 1), MMSYSERR_INVALPARAM);
}

} // namespace mmtimer_test
