// stand-in: the frame's screen-item pass is not built yet; it does nothing.
#pragma once

struct DISP_DisplayContext;

void DISP_ScreenItemPass(DISP_DisplayContext* context);
