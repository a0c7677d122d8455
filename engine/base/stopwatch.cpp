/*
 * Measures elapsed time in ticks, read either from the hardware counter or from a count that the
 * program steps by hand. The switch is global, so it affects each stopwatch at its next reading.
 */
#include "engine/base/stopwatch.h"

#include "Extern/Base/common/src/base/clock.h"
#include "platform/clock.h"

#include <atomic>

namespace cvn
{
namespace
{
std::atomic<bool> g_stepped{false};
std::atomic<std::uint64_t> g_steppedTicks{0};

std::uint64_t ReadTicks()
{
    return g_stepped.load(std::memory_order_relaxed) ? g_steppedTicks.load(std::memory_order_relaxed)
                                                     : PLAT_ReadTimeStampCounter();
}
} // namespace

Stopwatch g_GlobalStopwatch;

void Stopwatch::Start()
{
    m_accumulated = 0;
    m_running = false;
    m_start = ReadTicks();
    m_running = true;
}

void Stopwatch::Resume()
{
    // The accumulated ticks are kept, unlike in Start.
    m_start = ReadTicks();
    m_running = true;
}

std::uint64_t Stopwatch::GetElapsedTicks() const
{
    if (!m_running)
    {
        return m_accumulated;
    }
    return m_accumulated + (ReadTicks() - m_start);
}

std::uint64_t GetGlobalMicroseconds()
{
    // A counter slower than 1 MHz would measure 0 ticks per microsecond: count it as 1, not divide by 0.
    const std::uint64_t perMicrosecond = Clock::GetInstance()->ticksPerMicrosecond;
    return g_GlobalStopwatch.GetElapsedTicks() / (perMicrosecond != 0 ? perMicrosecond : 1);
}

float GetGlobalTime()
{
    // A float holds 24 significant bits, so beyond about 16.8 seconds single microseconds are no
    // longer told apart.
    return static_cast<float>(GetGlobalMicroseconds()) * 1e-6f;
}

void UseSteppedTicks(bool on)
{
    // Seeded from the real counter, so stopwatches already running carry on from the present.
    g_steppedTicks.store(PLAT_ReadTimeStampCounter(), std::memory_order_relaxed);
    g_stepped.store(on, std::memory_order_relaxed);
}

void StepTicks(std::uint64_t ticks)
{
    g_steppedTicks.fetch_add(ticks, std::memory_order_relaxed);
}
} // namespace cvn
