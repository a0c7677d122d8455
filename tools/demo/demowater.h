// The demo's water: a rainy pond (a water surface of 2 x 2 patches, rain on) and a calm pool (one patch,
// no rain) on the room's floor in front of the camera, a box floating on the pool and a stirrer beside it
// that stirs the pool at random. The surfaces' objects stand just under the camera with their lattices in
// front of it: the main world's fade threshold shows an object of their size only there, and a surface is
// simulated only while it is drawn.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoRainyPond = 0x0E001300;
inline constexpr uint32_t kDemoCalmPool = 0x0E001303;
inline constexpr uint32_t kDemoFloatingBox = 0x0E001305;
inline constexpr uint32_t kDemoStirrer = 0x0E001306;
// The floating box rides this far above the water under it.
inline constexpr float kDemoFloatHeight = 0.2f;
// The surfaces' rest height above the floor: their objects' height, their lattices lying at z = 0.
inline constexpr float kDemoWaterLevel = 0.05f;

// Adds the four objects and their geometries and material; their keys for the world's object list.
std::vector<uint32_t> AddDemoWater(WorldArchive& archive, uint32_t cubeGraphicKey, uint32_t cubeMaterialKey);

} // namespace tvm_tools
