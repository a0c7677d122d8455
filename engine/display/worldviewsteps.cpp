// stand-in: see worldviewsteps.h.
#include "engine/display/worldviewsteps.h"

void DISP_ParticleGridStep(DISP_DisplayContext* context) {}

void DISP_FlushTextLayer() {}
