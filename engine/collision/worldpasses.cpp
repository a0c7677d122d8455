// stand-in: see worldpasses.h.
#include "engine/collision/worldpasses.h"

void COL_MovingObjectStep() {}
