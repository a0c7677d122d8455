/*
 * Sleeps until the clock's next multiple of a tick, rounding milliseconds up so as not to wake
 * early.
 */
#include "platform/present_tick.h"

#include "platform/clock.h"

namespace
{
constexpr LONGLONG kTicksPerSecond = 60;
} // namespace

void PLAT_WaitForPresentTick()
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    const LONGLONG tick = frequency.QuadPart / kTicksPerSecond;
    // Strictly later than now: with tick 100, 250 gives 300 and 300 gives 400.
    const LONGLONG next = (now.QuadPart / tick + 1) * tick;
    const LONGLONG milliseconds =
        ((next - now.QuadPart) * 1000 + frequency.QuadPart - 1) / frequency.QuadPart;
    Sleep(static_cast<DWORD>(milliseconds));
}
