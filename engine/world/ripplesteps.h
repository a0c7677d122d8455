// stand-in: the ripple field's simulation is not built yet: the mask and wave steps of a ripple surface
// only count their calls.
#pragma once

struct COL_RippleSurface;

void COL_RippleMaskStep(COL_RippleSurface* surface);
void COL_RippleWaveStep(COL_RippleSurface* surface);
// Calls of each step since the start.
int COL_RippleStandInSteps();
