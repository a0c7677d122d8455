// stand-in: see waynetworkswitch.h.
#include "engine/collision/waynetworkswitch.h"

void WAY_DeactivateNetworks(WAY_NetworkList* list, WOR_World* world) {}
