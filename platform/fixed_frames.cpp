#include "platform/fixed_frames.h"

#include "platform/clock.h"
#include "platform/mmsystem.h"
#include "platform/sound_device.h"

#include <algorithm>
#include <atomic>

namespace
{
constexpr ULONGLONG kNanosecondsPerSecond = 1000000000;
constexpr ULONGLONG kFramesPerSecond = 60;

std::atomic<bool> g_fixed{false};
std::atomic<ULONGLONG> g_media{0};
// The media clock is the start plus the ended frames' whole 1/60 s, so it never drifts.
ULONGLONG g_start = 0;
ULONGLONG g_frames = 0;

ULONGLONG Counter()
{
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return static_cast<ULONGLONG>(counter.QuadPart);
}
} // namespace

void PLAT_UseFixedFrames(bool on)
{
    if (on)
    {
        g_start = Counter();
        g_frames = 0;
        g_media.store(g_start);
    }
    g_fixed.store(on);
}

bool PLAT_FixedFrames()
{
    return g_fixed.load(std::memory_order_relaxed);
}

ULONGLONG PLAT_MediaClock()
{
    return g_fixed.load(std::memory_order_acquire) ? g_media.load(std::memory_order_acquire) : Counter();
}

void PLAT_EndFixedFrame()
{
    if (!PLAT_FixedFrames())
    {
        return;
    }
    ++g_frames;
    const ULONGLONG end = g_start + g_frames * kNanosecondsPerSecond / kFramesPerSecond;
    for (;;)
    {
        // To the next timer's time within the frame: the mix up to it is taken first, so the timer finds the
        // device where it would be at that time.
        ULONGLONG next = end;
        ULONGLONG due = 0;
        if (PLAT_NextTimerDue(&due))
        {
            next = std::clamp(due, g_media.load(), end);
        }
        g_media.store(next, std::memory_order_release);
        SoundDevice::CatchUpCurrent();
        PLAT_WaitForDueTimers();
        if (next == end)
        {
            return;
        }
    }
}
