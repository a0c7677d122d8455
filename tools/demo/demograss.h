// The demo's field of grass: "Grass", a floor quad below the camera's place whose sprite field (mode 0,
// 20 x 20 cards with base quads, swaying and with noisy opacity) grows out of it; the field needs the floor
// drawn, since it is built while its owner's geometry is drawn.
#pragma once

#include "tools/archive/effectblocks.h"
#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

inline constexpr uint32_t kDemoGrass = 0x0E001603;
inline constexpr uint32_t kDemoGrassFloor = 0x0E001604;
inline constexpr int32_t kDemoGrassRows = 20;
inline constexpr int32_t kDemoGrassColumns = 20;

SpriteFieldBlock DemoGrassField(uint32_t materialKey);
// The floor's geometry: its corners g0, g1, g2 and the fourth, then the three points the cards' tips take
// from (the corners raised by the grass's height).
WrittenItem WriteDemoGrassFloor(Form form);
// Adds the object and its floor; the object's key.
uint32_t AddDemoGrass(WorldArchive& archive, uint32_t materialKey);

} // namespace tvm_tools
