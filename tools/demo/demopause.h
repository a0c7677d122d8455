// The demo's pause: the in-game menu under its game key (its object stays running while it takes the
// worlds' objects out of the update) and the rewind manager it suspends. The message-box page builder is
// not among them: its track runs the game's start-up (the held black screen, the start-up videos, the
// request of the main menu's world), which belongs to the start world, not the play world.
// Their AI items are items of the main world's bin. The in-game menu draws its backdrop behind its pages with
// a sub-material of its own visual's material: the demo gives it one that dims the level under them.
#pragma once

#include "tools/archive/worldwriter.h"
#include "tools/demo/demotextures.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

// The picture that dims the level behind the in-game pages, of a size no other picture of the demo has.
inline constexpr uint16_t kDemoBackdropWidth = 12, kDemoBackdropHeight = 4;
// The in-game menu's pictures, by sub-material: clear ones before the backdrop's.
std::vector<DemoTexture> DemoBackdropTextures();
// Adds them (already in the archive) to the textures of another world that holds the in-game menu.
void ShareDemoBackdrop(WorldArchive& archive, uint32_t worldKey);

// Adds the two objects, and the in-game menu's backdrop pictures to the world's textures; gives their keys.
std::vector<uint32_t> AddDemoPause(WorldArchive& archive, uint32_t worldKey);

} // namespace tvm_tools
