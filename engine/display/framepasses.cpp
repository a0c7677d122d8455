// stand-in: see framepasses.h.
#include "engine/display/framepasses.h"

void DISP_ScreenItemPass(DISP_DisplayContext* context) {}
