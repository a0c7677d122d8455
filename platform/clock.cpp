/*
 * Answers each time query from one of two sources, chosen per call by g_fake: the system clocks,
 * or the single counter in FakeClock. The fake counter moves by explicit advances, by Sleep, and
 * by the read step that ReadCounter adds. Tick count and local time are derived from that counter,
 * so the values stay in step with one another. The mutex guards the fake state, while g_fake is
 * checked before the lock is taken.
 */
#include "platform/clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <sched.h>

namespace
{
constexpr LONGLONG kNanosecondsPerSecond = 1000000000;
constexpr LONGLONG kNanosecondsPerMillisecond = 1000000;

// The fake clock: one nanosecond counter that drives the performance counter, the time-stamp counter,
// the tick count and the local time together.
struct FakeClock
{
    std::mutex lock;
    ULONGLONG counter = 0;
    ULONGLONG readStep = 0;
    // Local time, as milliseconds since 1970 of its calendar fields, when the counter read localBase.
    LONGLONG localMilliseconds = 0;
    ULONGLONG localBase = 0;
};

// Stored with release after the fake state is reset and loaded with acquire, so a thread that sees
// true also sees the reset state. Calls on the real clock need no lock.
std::atomic<bool> g_fake{false};

// The local static is built on first use, in a thread-safe way, so a call during static
// initialisation also finds a ready clock.
FakeClock& TheFakeClock()
{
    static FakeClock clock;
    return clock;
}

ULONGLONG MonotonicNanoseconds()
{
    // The monotonic clock does not jump when someone sets the system date, so intervals stay
    // valid.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<ULONGLONG>(now.tv_sec) * kNanosecondsPerSecond + static_cast<ULONGLONG>(now.tv_nsec);
}

// Calendar fields <-> milliseconds since 1970, with no time zone: the fields are taken as they are.
LONGLONG FieldsToMilliseconds(const SYSTEMTIME& time)
{
    tm fields{};
    // tm counts years from 1900 and months from 0: June 2005 becomes 105 and 5. wDayOfWeek is not
    // read, since timegm works from the date.
    fields.tm_year = time.wYear - 1900;
    fields.tm_mon = time.wMonth - 1;
    fields.tm_mday = time.wDay;
    fields.tm_hour = time.wHour;
    fields.tm_min = time.wMinute;
    fields.tm_sec = time.wSecond;
    return static_cast<LONGLONG>(timegm(&fields)) * 1000 + time.wMilliseconds;
}

// The milliseconds are passed separately because tm has no field for them; callers give the part
// within the second.
SYSTEMTIME FieldsToSystemTime(const tm& fields, LONGLONG milliseconds)
{
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(fields.tm_year + 1900);
    time.wMonth = static_cast<WORD>(fields.tm_mon + 1);
    time.wDayOfWeek = static_cast<WORD>(fields.tm_wday);
    time.wDay = static_cast<WORD>(fields.tm_mday);
    time.wHour = static_cast<WORD>(fields.tm_hour);
    time.wMinute = static_cast<WORD>(fields.tm_min);
    time.wSecond = static_cast<WORD>(fields.tm_sec);
    time.wMilliseconds = static_cast<WORD>(milliseconds);
    return time;
}

// The fake local time at the fake counter's current value; the caller holds the lock.
LONGLONG FakeLocalMilliseconds(const FakeClock& clock)
{
    // The division drops part milliseconds: with localBase 5000000 and counter 7500000, 2 ms are
    // added to the set time.
    return clock.localMilliseconds +
           static_cast<LONGLONG>((clock.counter - clock.localBase) / kNanosecondsPerMillisecond);
}

// Reads the counter; under the fake clock each read moves it on by the read step.
ULONGLONG ReadCounter()
{
    if (!g_fake.load(std::memory_order_acquire))
    {
        return MonotonicNanoseconds();
    }
    FakeClock& clock = TheFakeClock();
    std::lock_guard<std::mutex> hold(clock.lock);
    // The value is taken before the step is added: from 0 with a step of 100, reads give 0, 100,
    // 200.
    const ULONGLONG value = clock.counter;
    clock.counter += clock.readStep;
    return value;
}

// The fake clock's starting date: 2005-06-15 12:00:00.000, a Wednesday.
constexpr SYSTEMTIME kFakeStart{2005, 6, 3, 15, 12, 0, 0, 0};
} // namespace

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    frequency->QuadPart = kNanosecondsPerSecond;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter)
{
    counter->QuadPart = static_cast<LONGLONG>(ReadCounter());
    return TRUE;
}

ULONGLONG PLAT_ReadTimeStampCounter()
{
    return ReadCounter();
}

// Reading the tick count does not apply the read step, so a loop polling only this needs Sleep or
// an explicit advance to move the fake clock.
DWORD GetTickCount()
{
    ULONGLONG nanoseconds = 0;
    if (g_fake.load(std::memory_order_acquire))
    {
        FakeClock& clock = TheFakeClock();
        std::lock_guard<std::mutex> hold(clock.lock);
        nanoseconds = clock.counter;
    }
    else
    {
        nanoseconds = MonotonicNanoseconds();
    }
    // The cast keeps 32 bits, so the count returns to 0 after 4294967296 ms, about 49.7 days.
    // Elapsed time should be computed by unsigned subtraction, which survives one wrap.
    return static_cast<DWORD>(nanoseconds / kNanosecondsPerMillisecond);
}

void GetLocalTime(SYSTEMTIME* time)
{
    if (g_fake.load(std::memory_order_acquire))
    {
        LONGLONG milliseconds = 0;
        {
            FakeClock& clock = TheFakeClock();
            std::lock_guard<std::mutex> hold(clock.lock);
            milliseconds = FakeLocalMilliseconds(clock);
        }
        const time_t seconds = static_cast<time_t>(milliseconds / 1000);
        tm fields{};
        // The fake milliseconds already stand for local calendar fields; localtime_r would shift
        // them by the time zone.
        gmtime_r(&seconds, &fields);
        *time = FieldsToSystemTime(fields, milliseconds % 1000);
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm fields{};
    localtime_r(&now.tv_sec, &fields);
    *time = FieldsToSystemTime(fields, now.tv_nsec / kNanosecondsPerMillisecond);
}

LONGLONG PLAT_Time()
{
    if (g_fake.load(std::memory_order_acquire))
    {
        FakeClock& clock = TheFakeClock();
        std::lock_guard<std::mutex> hold(clock.lock);
        return FakeLocalMilliseconds(clock) / 1000;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

void Sleep(DWORD milliseconds)
{
    if (g_fake.load(std::memory_order_acquire))
    {
        // PLAT_AdvanceFakeClock takes the lock itself and the mutex is not recursive, so no lock
        // may be held here.
        PLAT_AdvanceFakeClock(static_cast<ULONGLONG>(milliseconds) * kNanosecondsPerMillisecond);
        return;
    }
    if (milliseconds == 0)
    {
        sched_yield();
        return;
    }
    // Split because tv_nsec must stay below one second: 2500 ms becomes 2 s and 500000000 ns.
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * kNanosecondsPerMillisecond};
    // When a signal interrupts it, nanosleep writes the unslept time back to remaining, so the
    // retry waits only for the rest.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}

void PLAT_UseFakeClock(bool fake)
{
    if (fake)
    {
        FakeClock& clock = TheFakeClock();
        std::lock_guard<std::mutex> hold(clock.lock);
        clock.counter = 0;
        clock.readStep = 0;
        clock.localMilliseconds = FieldsToMilliseconds(kFakeStart);
        clock.localBase = 0;
    }
    g_fake.store(fake, std::memory_order_release);
}

void PLAT_AdvanceFakeClock(ULONGLONG nanoseconds)
{
    FakeClock& clock = TheFakeClock();
    std::lock_guard<std::mutex> hold(clock.lock);
    clock.counter += nanoseconds;
}

// Turning the fake clock on clears the step, so set it after PLAT_UseFakeClock(true).
void PLAT_SetFakeClockReadStep(ULONGLONG nanoseconds)
{
    FakeClock& clock = TheFakeClock();
    std::lock_guard<std::mutex> hold(clock.lock);
    clock.readStep = nanoseconds;
}

void PLAT_SetFakeLocalTime(const SYSTEMTIME& time)
{
    FakeClock& clock = TheFakeClock();
    std::lock_guard<std::mutex> hold(clock.lock);
    clock.localMilliseconds = FieldsToMilliseconds(time);
    // Rebasing makes the new time start now; otherwise the fake time that has already passed would
    // be added to it.
    clock.localBase = clock.counter;
}
