// stand-in: see worldpasses.h.
#include "engine/collision/worldpasses.h"

#include "engine/world/world.h"

void DYN_WorldPass(WOR_World* world)
{
    ++world->passCounters[WOR_PASS_DYNAMICS];
}

void COL_WorldCollisionPass(WOR_World* world) {}

void DYN_ResolveReports(WOR_World* world, int first) {}

void COL_MovingObjectStep() {}
