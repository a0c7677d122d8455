// stand-in: waypoint networks are not built yet; taking a world's networks out of the super world does
// nothing.
#pragma once

struct WAY_NetworkList;
struct WOR_World;

void WAY_DeactivateNetworks(WAY_NetworkList* list, WOR_World* world);
