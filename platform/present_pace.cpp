/*
 * Keeps a due time under a lock and sleeps outside it, so one waiting thread doesn't block
 * another's booking.
 */
#include "platform/present_pace.h"

#include "platform/clock.h"
#include "platform/fixed_frames.h"

namespace
{
constexpr LONGLONG kFramesPerSecond = 60;
} // namespace

void PLAT_PresentPace::Wait()
{
    if (PLAT_FixedFrames())
    {
        return;
    }
    LARGE_INTEGER frequency;
    LARGE_INTEGER now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    const LONGLONG tick = frequency.QuadPart / kFramesPerSecond;
    LONGLONG wait = 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!started_ || now.QuadPart >= due_ + tick)
        {
            started_ = true;
            due_ = now.QuadPart + tick;
            return;
        }
        // With tick 100 and due 1100, arriving at 1040 waits 60; arriving at 1150 gives -50, no
        // sleep. Both book 1200 next.
        wait = due_ - now.QuadPart;
        due_ += tick;
    }
    if (wait > 0)
    {
        Sleep(static_cast<DWORD>((wait * 1000 + frequency.QuadPart - 1) / frequency.QuadPart));
    }
}
