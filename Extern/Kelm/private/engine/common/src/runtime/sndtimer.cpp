/*
 * Measures elapsed time as the difference between two performance counter readings, with pauses
 * taken out. A running timer is read against the present counter, a paused one against the moment
 * it was paused. The fields have no lock, so calls on one timer must not overlap when one of them
 * changes it.
 */
#include "Extern/Kelm/private/engine/common/src/runtime/sndtimer.h"

#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "platform/clock.h"

#include <new>

namespace
{
bool Valid(SndTimerHandle timer)
{
    return timer && timer != SND_C_NO_TIMER;
}

bool Now(std::int64_t& counter)
{
    LARGE_INTEGER value{};
    if (!QueryPerformanceCounter(&value))
    {
        return false;
    }
    counter = value.QuadPart;
    return true;
}

// Counter ticks since the start (to the pause moment when paused); false on a failed read.
bool Elapsed(SndTimerHandle timer, std::int64_t& ticks, std::int64_t& frequency)
{
    LARGE_INTEGER rate{};
    if (!Valid(timer) || !QueryPerformanceFrequency(&rate) || rate.QuadPart <= 0)
    {
        return false;
    }
    std::int64_t end = timer->pauseMoment;
    if (!timer->paused && !Now(end))
    {
        return false;
    }
    ticks = end - timer->start;
    frequency = rate.QuadPart;
    return true;
}
}

extern "C" SndTimerHandle SND_fn_lCreateTimer()
{
    std::int64_t now = 0;
    if (!Now(now))
    {
        return SND_C_NO_TIMER;
    }
    void* memory = nullptr;
    // An exhausted allocator throws; the handler turns that into the same result as a failed
    // counter read.
    try
    {
        memory = SND_fn_pvMallocSnd(sizeof(SndTimer));
    }
    catch (...)
    {
        return SND_C_NO_TIMER;
    }
    return new (memory) SndTimer{0, now, 0};
}

extern "C" void SND_fn_vResetTimer(SndTimerHandle timer)
{
    std::int64_t now = 0;
    if (Valid(timer) && Now(now))
    {
        timer->start = now;
        // A reset also ends a pause, so the timer runs from zero.
        timer->paused = 0;
    }
}

extern "C" void SND_fn_vPauseTimer(SndTimerHandle timer)
{
    std::int64_t now = 0;
    // A second pause is ignored, since it would move the pause moment and count paused time.
    if (Valid(timer) && !timer->paused && Now(now))
    {
        timer->pauseMoment = now;
        timer->paused = 1;
    }
}

extern "C" void SND_fn_vResumeTimer(SndTimerHandle timer)
{
    std::int64_t now = 0;
    if (Valid(timer) && timer->paused && Now(now))
    {
        timer->paused = 0;
        // Moves the start by the length of the pause: started at 100, paused at 150 and resumed at
        // 400, it becomes 350, and elapsed time goes on from 50.
        timer->start += now - timer->pauseMoment;
    }
}

extern "C" SndReal SND_fn_rGetCurrentTime(SndTimerHandle timer)
{
    std::int64_t ticks = 0;
    std::int64_t frequency = 0;
    if (!Elapsed(timer, ticks, frequency))
    {
        return 0;
    }
    // Counter ticks per 1/65536 second, cut to a whole number: a rate of 10000000 gives 152. Rates
    // below 65536 give 0 and cannot be used.
    const std::int64_t divisor = frequency >> 16;
    if (divisor == 0)
    {
        return -2;
    }
    const std::int64_t seconds = ticks / divisor;
    // From 32768 seconds, about 9.1 hours, the time no longer fits 16.16, and raw -2 is returned.
    if (seconds < INT32_MIN || (seconds >> 16) > 0x7FFF)
    {
        return -2;
    }
    return static_cast<SndReal>(seconds);
}

extern "C" float SND_fn_fGetCurrentTime(SndTimerHandle timer)
{
    std::int64_t ticks = 0;
    std::int64_t frequency = 0;
    if (!Elapsed(timer, ticks, frequency))
    {
        return 0.0f;
    }
    return static_cast<float>(static_cast<double>(ticks) / static_cast<double>(frequency));
}

extern "C" void SND_fn_vDestroyTimer(SndTimerHandle timer)
{
    if (Valid(timer))
    {
        SND_fn_vFreeSnd(timer);
    }
}
