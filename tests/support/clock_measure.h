// The engine's clock, measured for tests that freeze the layer's clock.
#pragma once

// Lets the engine's clock measure its rate (once a process) on a fake counter that moves on at every read,
// so that the rate is exactly the counter's: measured on the real counter, a busy machine skews it.
void MeasureClockExactly();
