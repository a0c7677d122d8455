// Test aid: with TVM_FIXED_FRAME set (to anything but "" or "0") every frame steps the engine clock by
// exactly 1/60 s, through the clock's forced time, the stopwatches by the same 16666 microseconds and the
// input script's clock by 1/60 s, whatever time really passed, and the random generator repeats its draws
// from run to run. Nothing then waits for the wall clock: presents go at once, and the sound's timers and
// mix move 1/60 s at each frame's end. Read once, at the latest by the sound start, which comes before input
// starts.
#pragma once

// Before the clock's step of each frame.
void ENG_FixedFrameStep();
// At the end of each frame: the sound's 1/60 s of the frame.
void ENG_FixedFrameEnd();
// After the sound start, which seeds the random generator from the clock: with fixed frames, seeds it with 1
// instead.
void ENG_FixedFrameSeed();
