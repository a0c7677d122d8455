// The pace of a display: presenting a frame waits for the next 1/60 s tick of the layer's clock (under the
// fake clock, the wait moves the clock on).
#pragma once

void PLAT_WaitForPresentTick();
