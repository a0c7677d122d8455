// Pins the layer's clock for a test: the fake clock is on while the object lives.
#pragma once

#include "platform/clock.h"

// Calendar fields of a local time (the day of the week is worked out by the clock).
SYSTEMTIME MakeLocalTime(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0,
                         WORD milliseconds = 0);

class FakeClockScope
{
public:
    // readStep: nanoseconds each counter read moves the clock on (see PLAT_SetFakeClockReadStep).
    explicit FakeClockScope(ULONGLONG readStep = 0);
    FakeClockScope(const SYSTEMTIME& localTime, ULONGLONG readStep = 0);
    ~FakeClockScope();
    FakeClockScope(const FakeClockScope&) = delete;
    FakeClockScope& operator=(const FakeClockScope&) = delete;

    void Advance(ULONGLONG nanoseconds) { PLAT_AdvanceFakeClock(nanoseconds); }
    void AdvanceMilliseconds(ULONGLONG milliseconds) { PLAT_AdvanceFakeClock(milliseconds * 1000000); }
};

// Fixed frames on while the object lives (the media clock then starts from the layer's clock as it stands).
class FixedFramesScope
{
public:
    FixedFramesScope();
    ~FixedFramesScope();
    FixedFramesScope(const FixedFramesScope&) = delete;
    FixedFramesScope& operator=(const FixedFramesScope&) = delete;
};
