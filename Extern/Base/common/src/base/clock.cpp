/*
 * Measures how many time-stamp counter ticks pass in a second and keeps the rate per second,
 * millisecond and microsecond. GetInstance builds the object on demand, and the constructor does
 * the whole measurement, reading both counters through the virtual methods of a ClockSource. The
 * object lives in static storage, so teardown runs its destructor and frees nothing.
 */
#include "Extern/Base/common/src/base/clock.h"

#include "Extern/Base/common/src/base/singleton.h"

#include "platform/clock.h"
#include "platform/sync.h"

#include <new>

namespace cvn
{
namespace
{
alignas(Clock) unsigned char g_storage[sizeof(Clock)];
} // namespace

std::uint64_t ClockSource::CounterFrequency()
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return static_cast<std::uint64_t>(frequency.QuadPart);
}

std::uint64_t ClockSource::Counter()
{
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return static_cast<std::uint64_t>(counter.QuadPart);
}

std::uint64_t ClockSource::TimeStamp()
{
    return PLAT_ReadTimeStampCounter();
}

Clock* Clock::GetInstance()
{
    return SingletonHolder<Clock>::Get(
        "cvn::Clock",
        []
        {
            // A local is enough, since the constructor keeps no pointer to the source.
            ClockSource source;
            return new (g_storage) Clock(source);
        },
        [](Clock* clock) { clock->~Clock(); });
}

Clock::Clock(ClockSource& source)
{
    // At 10,000,000 counts a second this waits for 1,000,000 counts.
    const std::uint64_t interval = source.CounterFrequency() / 10;
    HANDLE process = GetCurrentProcess();
    HANDLE thread = GetCurrentThread();
    const DWORD savedClass = GetPriorityClass(process);
    const int savedPriority = GetThreadPriority(thread);
    SetPriorityClass(process, HIGH_PRIORITY_CLASS);
    SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);

    const std::uint64_t t0 = source.TimeStamp();
    const std::uint64_t q0 = source.Counter();
    while (source.Counter() - q0 < interval)
    {
    }
    const std::uint64_t t1 = source.TimeStamp();

    SetPriorityClass(process, savedClass);
    SetThreadPriority(thread, savedPriority);

    // The rate over the tenth of a second, rounded to the nearest 100 kHz.
    ticksPerSecond = ((t1 - t0) * 10 + 50000) / 100000 * 100000;
    // Both divide the rounded rate and drop the remainder: 3,000,100,000 gives 3,000,100 and
    // 3,000.
    ticksPerMillisecond = ticksPerSecond / 1000;
    ticksPerMicrosecond = ticksPerSecond / 1000000;
}
} // namespace cvn
