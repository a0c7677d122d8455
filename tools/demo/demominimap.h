// The demo's minimap material: a dark backing level, the map (an 8-bit image through a palette of 256
// colours whose 32 blocks of 8 are distinct, two texels of each block) and two icon levels, the white main
// icon and an orange one. The interface cube's minimap panel draws with it.
#pragma once

#include "tools/archive/worldwriter.h"
#include "tools/demo/demotextures.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

// Colour c of the map's palette: red from the place in the block, green and blue from the block.
uint32_t DemoMinimapColour(uint32_t c);
// The backing, the map and the two icons, in level order.
std::vector<DemoTexture> DemoMinimapTextures();
// Adds the material, its textures to the world's texture section; returns the material's key.
uint32_t AddDemoMinimapMaterial(WorldArchive& archive, uint32_t worldKey);

} // namespace tvm_tools
