// The demo's player driver (scripts/demo/demoplayerdriver_model.h) under its keys: an object without a
// visual whose track 0 drives the demo actor as the main actor and whose event 4 makes it so. Its AI items
// are items of the main world's bin.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

inline constexpr uint32_t kDemoPlayerDriver = 0x0E001780;

// Adds the driver; gives its key.
uint32_t AddDemoPlayerDriver(WorldArchive& archive);

} // namespace tvm_tools
