// The frame's screen-item pass of the display layer, run once per frame after the world's views. The PC
// build keeps no screen-space items of the display layer (its screen texts and effects are drawn by the
// views), so the pass draws nothing.
#pragma once

struct DISP_DisplayContext;

void DISP_ScreenItemPass(DISP_DisplayContext* context);
