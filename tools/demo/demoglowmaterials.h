// The demo's glow materials: an object whose visual's material lists eight soft discs, each of its own size
// and colour. The layered glow draws its nine layers with sub-materials 0 to 4; the light burst, the axis
// glow and the motion tracer take one each after them (scripts/demo/demofxrig.h).
#pragma once

#include "tools/archive/worldwriter.h"
#include "tools/demo/demotextures.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

// The discs in sub-material order.
std::vector<DemoTexture> DemoGlowTextures();
// Adds the object and its material list, materials and textures; returns the object's key.
uint32_t AddDemoGlowMaterials(WorldArchive& archive, uint32_t worldKey);

} // namespace tvm_tools
