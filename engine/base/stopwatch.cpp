#include "engine/base/stopwatch.h"

#include "Extern/Base/common/src/base/clock.h"
#include "platform/clock.h"

namespace cvn
{
Stopwatch g_GlobalStopwatch;

void Stopwatch::Start()
{
    m_accumulated = 0;
    m_running = false;
    m_start = PLAT_ReadTimeStampCounter();
    m_running = true;
}

void Stopwatch::Resume()
{
    m_start = PLAT_ReadTimeStampCounter();
    m_running = true;
}

std::uint64_t Stopwatch::GetElapsedTicks() const
{
    if (!m_running)
    {
        return m_accumulated;
    }
    return m_accumulated + (PLAT_ReadTimeStampCounter() - m_start);
}

std::uint64_t GetGlobalMicroseconds()
{
    // A counter slower than 1 MHz would measure 0 ticks per microsecond: count it as 1, not divide by 0.
    const std::uint64_t perMicrosecond = Clock::GetInstance()->ticksPerMicrosecond;
    return g_GlobalStopwatch.GetElapsedTicks() / (perMicrosecond != 0 ? perMicrosecond : 1);
}

float GetGlobalTime()
{
    return static_cast<float>(GetGlobalMicroseconds()) * 1e-6f;
}
} // namespace cvn
