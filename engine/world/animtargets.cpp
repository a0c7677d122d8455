// stand-in: see animtargets.h.
#include "engine/world/animtargets.h"

void WOR_ClearAnimationTargets(WOR_World* world) {}
