// Fixed frames (the test aid TVM_FIXED_FRAME, switched on by the engine): nothing waits for the wall clock.
// Presents go at once, and the clock that the multimedia timers and the null sound sink follow (the media
// clock) moves only at the end of each frame, by exactly 1/60 s, so the sound library's mixing ticks and the
// mix taken from the device keep in step with the frames whatever the machine's load. Without fixed frames
// the media clock is the performance counter.
#pragma once

#include "platform/wintypes.h"

// Switched on once (the media clock then starts from the counter's value, so nothing already armed jumps)
// or off (tests).
void PLAT_UseFixedFrames(bool on);
bool PLAT_FixedFrames();
// Nanoseconds on the performance counter's scale.
ULONGLONG PLAT_MediaClock();
// At the end of a frame under fixed frames (nothing otherwise): moves the media clock on by 1/60 s and, in
// order of their times on the way, renders the sound periods due and runs the timers due, returning once
// every one of them has run.
void PLAT_EndFixedFrame();
