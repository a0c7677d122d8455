/*
 * Supplies the screen-item pass as an empty body that ignores its context.
 */
#include "engine/display/framepasses.h"

void DISP_ScreenItemPass(DISP_DisplayContext*) {}
