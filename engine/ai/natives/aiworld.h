// stand-in: the world natives are not built yet.
#pragma once

#include <cstdint>

struct WOR_World;

// Every object of the world (null: of every loaded world) whose flags meet the mask.
void AI_Wor_ActivateObjects(WOR_World* world, std::uint32_t mask);
void AI_Wor_DeactivateObjects(WOR_World* world, std::uint32_t mask);
