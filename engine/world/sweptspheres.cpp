// stand-in: see sweptspheres.h.
#include "engine/world/sweptspheres.h"

void SWEEP_WorldPass(WOR_World* world) {}
