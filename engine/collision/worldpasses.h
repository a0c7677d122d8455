// stand-in: the dynamics, the collision detection and the collision response are not built yet. The
// dynamics pass only moves the world's dynamics pass counter on, as a finished pass does; the collision
// pass finds no report, the response and the moving-object step have nothing to do.
#pragma once

struct WOR_World;

void DYN_WorldPass(WOR_World* world);
void COL_WorldCollisionPass(WOR_World* world);
void DYN_ResolveReports(WOR_World* world, int first);
void COL_MovingObjectStep();
