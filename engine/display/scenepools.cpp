// stand-in: see scenepools.h.
#include "engine/display/scenepools.h"

void DISP_ResetPools() {}
