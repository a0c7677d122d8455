// Two small objects of the demo stored with empty bounding volumes, which the world's re-initialisation
// computes from what they carry: "Totem" (key 0E001D00, at (5, 8, 0)) is animated, and its volume is the
// union of the boxes of its three channel objects, stacked up from it; "Obelisk" (key 0E001D10, at (3, 8, 0),
// turned a quarter of a half turn about Z) shows a level-of-detail selector whose first child is the demo
// cube and whose second a small card, and its volume is the box of the cube turned with it. Both stand behind
// the view at the origin, clear of the room's other objects.
#pragma once

#include "tools/archive/worldwriter.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoTotem = 0x0E001D00;
inline constexpr uint32_t kDemoObelisk = 0x0E001D10;
inline constexpr Vec3 kDemoTotemAt{5.0f, 8.0f, 0.0f};
inline constexpr Vec3 kDemoObeliskAt{3.0f, 8.0f, 0.0f};
inline constexpr float kDemoObeliskTurn = 0.7853982f;
// Each channel object's place relative to the one before it (the first one's to the Totem), and the
// half size of its box.
inline constexpr std::array<Vec3, 3> kDemoTotemSteps = {{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.5f, 0.0f, 1.0f}}};
inline constexpr std::array<float, 3> kDemoTotemHalfSizes = {0.5f, 0.4f, 0.3f};

// Adds both objects and their items (the Obelisk's selector over the graphic of the key, in the material of
// the key); their keys, for the world's object list.
std::vector<uint32_t> AddDemoVolumes(WorldArchive& archive, uint32_t worldKey, uint32_t graphicKey,
                                     uint32_t materialKey);

} // namespace tvm_tools
