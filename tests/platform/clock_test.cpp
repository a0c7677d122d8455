/*
 * Checks that the performance counter, time-stamp counter, tick count and local time agree with
 * one another, first on the real clock and then on a fake one that tests move by hand. A
 * FakeClockScope puts the fake clock in place for its lifetime, and Sleep or an explicit advance
 * then moves time without waiting. The clock is shared by the whole process, so threads add to the
 * same time and a test must let its scope end before it reads real time again.
 */
#include "platform/clock.h"

#include "tests/support/child_process.h"
#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace clock_test
{
// Uses EXPECT because gtest's ASSERT macros need a function returning void; a failed call is
// reported and the zero-initialised value is returned.
LONGLONG Counter()
{
    LARGE_INTEGER value{};
    EXPECT_TRUE(QueryPerformanceCounter(&value));
    return value.QuadPart;
}

// The day of the week comes before the day, as in SYSTEMTIME, and counts from 0 for Sunday. Both
// are WORDs, so swapped arguments would compile.
void ExpectLocalTime(const SYSTEMTIME& t, WORD year, WORD month, WORD dayOfWeek, WORD day, WORD hour, WORD minute,
                     WORD second, WORD milliseconds)
{
    EXPECT_EQ(t.wYear, year);
    EXPECT_EQ(t.wMonth, month);
    EXPECT_EQ(t.wDayOfWeek, dayOfWeek);
    EXPECT_EQ(t.wDay, day);
    EXPECT_EQ(t.wHour, hour);
    EXPECT_EQ(t.wMinute, minute);
    EXPECT_EQ(t.wSecond, second);
    EXPECT_EQ(t.wMilliseconds, milliseconds);
}

TEST(Clock, RealCountersRunInNanoseconds)
{
    LARGE_INTEGER frequency{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    // One count per nanosecond is what lets the tests below compare counter differences with plain
    // nanosecond figures.
    EXPECT_EQ(frequency.QuadPart, 1000000000);

    const LONGLONG before = Counter();
    const ULONGLONG tscBefore = PLAT_ReadTimeStampCounter();
    const DWORD ticksBefore = GetTickCount();
    Sleep(2);
    // A sleep lasts at least its duration, so every source has moved on by at least that much.
    EXPECT_GE(Counter() - before, 2000000);
    EXPECT_GE(PLAT_ReadTimeStampCounter() - tscBefore, 2000000u);
    // Unsigned subtraction keeps the difference right even if the tick count wraps between the two
    // reads.
    EXPECT_GE(GetTickCount() - ticksBefore, 2u);
}

TEST(Clock, RealLocalTimeHasValidFields)
{
    SYSTEMTIME t{};
    GetLocalTime(&t);
    EXPECT_GE(t.wYear, 2020);
    EXPECT_TRUE(t.wMonth >= 1 && t.wMonth <= 12);
    EXPECT_TRUE(t.wDay >= 1 && t.wDay <= 31);
    EXPECT_LE(t.wDayOfWeek, 6);
    EXPECT_LE(t.wHour, 23);
    EXPECT_LE(t.wMinute, 59);
    // 60 leaves room for a leap second.
    EXPECT_LE(t.wSecond, 60);
    EXPECT_LE(t.wMilliseconds, 999);
    EXPECT_GT(PLAT_Time(), 1577836800); // after 2020-01-01
}

// Each row moves the fake clock one way; the counters, the tick count and the local time move together.
TEST(Clock, FakeClockMovesEverySourceTogether)
{
    struct Case
    {
        const char* how;
        void (*move)();
        LONGLONG counterGain; // over the move itself
    };
    const Case cases[] = {
        {"advance", [] { PLAT_AdvanceFakeClock(1500000000); }, 1500000000},
        {"sleep", [] { Sleep(1500); }, 1500000000},
        {"sub-millisecond advance", [] { PLAT_AdvanceFakeClock(999999); }, 999999},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        // A new scope per row restarts from the same second before midnight, so no row sees the
        // time an earlier one added.
        FakeClockScope clock(MakeLocalTime(2004, 2, 28, 23, 59, 59, 0));
        const LONGLONG before = Counter();
        const DWORD ticksBefore = GetTickCount();
        EXPECT_EQ(Counter(), before) << "reads do not move the clock without a read step";
        c.move();
        EXPECT_EQ(Counter() - before, c.counterGain);
        // Compares absolute values, not gains: under the fake clock both counters share one origin
        // and one unit.
        EXPECT_EQ(static_cast<LONGLONG>(PLAT_ReadTimeStampCounter()), before + c.counterGain);
        // Whole milliseconds only: 1500000000 ns gives 1500 ticks, while 999999 ns gives 0.
        EXPECT_EQ(GetTickCount() - ticksBefore, static_cast<DWORD>(c.counterGain / 1000000));
        SYSTEMTIME t{};
        GetLocalTime(&t);
        if (c.counterGain >= 1000000000)
        {
            ExpectLocalTime(t, 2004, 2, 0, 29, 0, 0, 0, 500); // leap day, a Sunday
        }
        else
        {
            ExpectLocalTime(t, 2004, 2, 6, 28, 23, 59, 59, 0); // a Saturday
        }
    }
}

TEST(Clock, FakeLocalTimeCarriesOverAndGivesTheDayOfWeek)
{
    struct Case
    {
        SYSTEMTIME start;
        ULONGLONG advanceMs;
        WORD year, month, dayOfWeek, day, hour, minute, second, milliseconds;
    };
    // The rows cross a year end by one millisecond, leave February in a common year, stay put with
    // no advance, and cross a month end with a carry from 400 + 600 ms into the next second.
    const Case cases[] = {
        {MakeLocalTime(1999, 12, 31, 23, 59, 59, 999), 1, 2000, 1, 6, 1, 0, 0, 0, 0},
        {MakeLocalTime(2005, 2, 28, 12), 24 * 3600 * 1000, 2005, 3, 2, 1, 12, 0, 0, 0},
        {MakeLocalTime(2024, 12, 25), 0, 2024, 12, 3, 25, 0, 0, 0, 0},
        {MakeLocalTime(2010, 6, 30, 10, 20, 30, 400), 7 * 24 * 3600 * 1000ull + 600, 2010, 7, 3, 7, 10, 20, 31, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.start.wYear);
        FakeClockScope clock(c.start);
        clock.AdvanceMilliseconds(c.advanceMs);
        SYSTEMTIME t{};
        GetLocalTime(&t);
        ExpectLocalTime(t, c.year, c.month, c.dayOfWeek, c.day, c.hour, c.minute, c.second, c.milliseconds);
    }
}

TEST(Clock, FakeClockStartsOnAFixedDateAndTimeSeconds)
{
    FakeClockScope clock;
    SYSTEMTIME t{};
    GetLocalTime(&t);
    ExpectLocalTime(t, 2005, 6, 3, 15, 12, 0, 0, 0);
    EXPECT_EQ(GetTickCount(), 0u);
    EXPECT_EQ(PLAT_Time(), 1118836800); // 2005-06-15 12:00:00
    clock.AdvanceMilliseconds(2500);
    // 2500 ms adds two seconds, as the half second is cut off.
    EXPECT_EQ(PLAT_Time(), 1118836802);
}

// A loop that measures the time-stamp rate against the counter, as the base library does at start-up,
// ends under the fake clock once reads move it, and finds the 1 GHz rate. In a forked child, which keeps
// only this thread: a thread of an earlier test (the timer service's) would move the counter too.
TEST(Clock, CalibrationLoopEndsWithAReadStep)
{
    ExpectPassesInChild(
        []
        {
            // Every counter read moves the clock by 1000 ns; without a step the loop below would
            // spin forever.
            FakeClockScope clock(1000);
            LARGE_INTEGER frequency{};
            QueryPerformanceFrequency(&frequency);
            const ULONGLONG t0 = PLAT_ReadTimeStampCounter();
            const LONGLONG q0 = Counter();
            int polls = 0;
            while (Counter() - q0 < frequency.QuadPart / 10)
            {
                ++polls;
            }
            const ULONGLONG t1 = PLAT_ReadTimeStampCounter();
            // The loop waits for 100000000 ns, which is 100000 reads of 1000 ns. The last of them
            // ends the loop without counting, hence one poll fewer.
            EXPECT_EQ(polls, 99999);
            // Scales a tenth of a second to a full one and rounds to the nearest 100000, which
            // absorbs the steps of the reads around the loop: a difference of 100002000 gives
            // 1000020000, then 1000000000.
            const ULONGLONG perSecond = ((t1 - t0) * 10 + 50000) / 100000 * 100000;
            EXPECT_EQ(perSecond, 1000000000u);
        });
}

TEST(Clock, FakeClockIsSafeAcrossThreads)
{
    FakeClockScope clock;
    const LONGLONG before = Counter();
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
    {
        threads.emplace_back(
            []
            {
                for (int n = 0; n < 1000; ++n)
                {
                    Sleep(1);
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    // Sleeps from different threads add up instead of overlapping, so a lost update would leave
    // the sum short. The LL suffix matters, since 4000000000 overflows a 32-bit int.
    EXPECT_EQ(Counter() - before, 4LL * 1000 * 1000000);
}

TEST(Clock, LeavingTheFakeClockGoesBackToRealTime)
{
    {
        FakeClockScope clock;
        EXPECT_EQ(Counter(), 0);
    }
    EXPECT_GT(Counter(), 0);
}

} // namespace clock_test
