// stand-in: see forcefield.h.
#include "engine/world/forcefield.h"

void FF_Init() {}

void FF_Free() {}
