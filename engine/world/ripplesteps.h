// The simulation of a ripple surface, run on its field of heights: the walls flattened, then one wave step
// with the shading and the new image handed to the display.
#pragma once

struct COL_RippleSurface;

void COL_RippleMaskStep(COL_RippleSurface* surface);
void COL_RippleWaveStep(COL_RippleSurface* surface);
