/*
 * Switches the platform layer's fake clock and fixed frames on in constructors and off in
 * destructors. The switches are plain on and off with no nesting count, so an inner scope's end
 * also ends the outer one's effect.
 */
#include "tests/support/fake_clock.h"

#include "platform/fixed_frames.h"

SYSTEMTIME MakeLocalTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD milliseconds)
{
    return SYSTEMTIME{year, month, 0, day, hour, minute, second, milliseconds};
}

FakeClockScope::FakeClockScope(ULONGLONG readStep)
{
    PLAT_UseFakeClock(true);
    PLAT_SetFakeClockReadStep(readStep);
}

FakeClockScope::FakeClockScope(const SYSTEMTIME& localTime, ULONGLONG readStep) : FakeClockScope(readStep)
{
    // The delegated constructor has already turned the fake clock on.
    PLAT_SetFakeLocalTime(localTime);
}

FakeClockScope::~FakeClockScope()
{
    PLAT_UseFakeClock(false);
}

FixedFramesScope::FixedFramesScope()
{
    PLAT_UseFixedFrames(true);
}

FixedFramesScope::~FixedFramesScope()
{
    PLAT_UseFixedFrames(false);
}
