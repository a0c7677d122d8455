// stand-in: see aiworld.h.
#include "engine/ai/natives/aiworld.h"

void AI_Wor_ActivateObjects(WOR_World* world, std::uint32_t mask) {}

void AI_Wor_DeactivateObjects(WOR_World* world, std::uint32_t mask) {}

void AI_Wor_PlacePendingObject(std::uint32_t listKey) {}

void AI_Wor_ClearPendingObject() {}
