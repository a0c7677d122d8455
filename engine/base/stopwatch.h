// Stopwatches on the processor's time-stamp counter, and the process-wide stopwatch that everything
// timed without the time scale or the pauses reads.
#pragma once

#include <cstdint>

namespace cvn
{
class Stopwatch
{
public:
    // Clears the accumulated time and starts counting.
    void Start();
    // Starts counting again, keeping the accumulated time.
    void Resume();
    // Accumulated ticks, plus the ticks since the last start while running.
    std::uint64_t GetElapsedTicks() const;

private:
    std::uint64_t m_start = 0;
    std::uint64_t m_accumulated = 0;
    bool m_running = false;
};

// Started by the engine clock's reset at engine start and never stopped.
extern Stopwatch g_GlobalStopwatch;

// Seconds on the global stopwatch.
float GetGlobalTime();
// Whole microseconds on the global stopwatch.
std::uint64_t GetGlobalMicroseconds();

// Test aid of fixed frames: while on, every stopwatch reads a counter that starts at the processor's
// counter of the moment it was turned on and then moves only by StepTicks, so what the stopwatches time
// (flashes, menu timers) follows the frames and not the time the frames really took.
void UseSteppedTicks(bool on);
void StepTicks(std::uint64_t ticks);
} // namespace cvn
