// stand-in: the world natives are not built yet.
#pragma once

#include <cstdint>

struct WOR_World;

// Every object of the world (null: of every loaded world) whose flags meet the mask.
void AI_Wor_ActivateObjects(WOR_World* world, std::uint32_t mask);
void AI_Wor_DeactivateObjects(WOR_World* world, std::uint32_t mask);
// Native 8007's pending object, placed into a world list once it loads: none is ever pending.
void AI_Wor_PlacePendingObject(std::uint32_t listKey);
void AI_Wor_ClearPendingObject();
