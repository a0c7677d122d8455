// The demo's two worlds in front of its level, as the game has them: the start world, whose page builder
// (the Menus model) holds a black screen, plays the start-up videos and asks for the main menu's world
// list; and the title world of that list, whose MainMenu object sets up the title scene (its camera on the
// camera target, a backdrop before it), opens the main page and starts new and saved games through the
// Global's map change. The title world names the camera, the Global, the in-game menu and the menu images
// of the main world by their game keys, so the same objects serve both lists, and takes the menu images'
// textures, which the pages draw with. Their AI items are items of each world's bin.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoMenuStartWorld = 0x0E004800;
inline constexpr uint32_t kDemoTitleWorld = 0x0E004810;
inline constexpr uint32_t kDemoMenusObject = 0x0E004802;
inline constexpr uint32_t kDemoTitleTarget = 0x0E004815;
inline constexpr uint32_t kDemoTitleBackdrop = 0x0E004816;
// Where the title's camera stands; it looks along -y at the backdrop.
inline constexpr Vec3 kDemoTitleCameraAt{0.0f, 8.0f, 2.0f};

// Adds both worlds with their bins; the backdrop is the demo cube drawn with the graphic and material, and
// the title world also names the main world's objects given (added by their own writers).
void AddDemoMenuWorlds(WorldArchive& archive, uint32_t graphicKey, uint32_t materialKey,
                       const std::vector<uint32_t>& sharedObjects);

} // namespace tvm_tools
