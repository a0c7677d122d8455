// The demo's pause: the in-game menu under its game key (its object stays running while it takes the
// worlds' objects out of the update) and the rewind manager it suspends. The message-box page builder is
// not among them: its track runs the game's start-up (the held black screen, the start-up videos, the
// request of the main menu's world), which belongs to the start world, not the play world.
// Their AI items are items of the main world's bin.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

// Adds the two objects; gives their keys.
std::vector<uint32_t> AddDemoPause(WorldArchive& archive);

} // namespace tvm_tools
