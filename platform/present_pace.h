// The pace of presented frames: a game that presents as soon as its frame is drawn is held to 60 frames a
// second counted from the frames' starts, not from the work's end (a 20 ms frame takes 20 ms, not the two
// ticks a display's next refresh would cost it). Under the fake clock, the wait moves the clock on; under
// fixed frames nothing waits.
#pragma once

#include "platform/wintypes.h"

#include <mutex>

class PLAT_PresentPace
{
public:
    // Waits until 1/60 s after the previous frame's start (its due time), which becomes this frame's start.
    // A frame late by less than a tick goes at once and keeps the schedule, so the rate still averages 60;
    // one later than that goes at once and starts the schedule again from now. The first goes at once.
    void Wait();

private:
    std::mutex lock_; // another thread (the loading-video player) may present too
    bool started_ = false;
    LONGLONG due_ = 0;
};
