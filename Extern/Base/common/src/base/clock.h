// The processor's time-stamp counter rate, measured once against the performance counter.
#pragma once

#include <cstdint>

namespace cvn
{
// The counters the measurement reads; the default reads the platform's.
class ClockSource
{
public:
    virtual ~ClockSource() = default;
    virtual std::uint64_t CounterFrequency();
    virtual std::uint64_t Counter();
    virtual std::uint64_t TimeStamp();
};

// Read directly by the stopwatches, the frame clock and the request time-outs.
class Clock
{
public:
    static Clock* GetInstance();

    // Polls for a tenth of a second of the performance counter at raised priority.
    explicit Clock(ClockSource& source);

    std::uint64_t ticksPerSecond;
    std::uint64_t ticksPerMillisecond;
    std::uint64_t ticksPerMicrosecond;
};
} // namespace cvn
