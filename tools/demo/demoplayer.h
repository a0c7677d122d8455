// The demo's player start (scripts/demo/demoplayerstart_model.h) under its keys: an object without a
// visual whose event 4 makes the demo actor the main actor. Its AI items are items of the main world's bin.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

inline constexpr uint32_t kDemoPlayerStart = 0x0E001780;

// Adds the player start; gives its key.
uint32_t AddDemoPlayerStart(WorldArchive& archive);

} // namespace tvm_tools
