// The game's in-game interface in the demo's main world: the GameInterfaceManager object under its game key
// (its compiled model with the start values its description gives), which shows the main actor's life,
// and the life drop (scripts/demo/demolifedrop_model.h), which lowers that life at 4 s so that the gauge
// is seen to fall. Their AI items are items of the main world's bin.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

// Adds both objects with their items; gives their keys.
std::vector<uint32_t> AddDemoGameInterface(WorldArchive& archive);

} // namespace tvm_tools
