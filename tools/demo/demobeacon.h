// The demo's sound beacon (scripts/demo/demobeacon_model.h) under its keys: an object without a visual,
// four units along x from the actor's start, whose track 0 makes the main actor the listener and plays the
// demo's 3-D noise burst on itself. Its AI items are items of the main world's bin.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

inline constexpr uint32_t kDemoBeacon = 0x0E001800;
inline constexpr Vec3 kDemoBeaconAt{4.0f, -4.0f, 0.0f};

// Adds the beacon; gives its key.
uint32_t AddDemoBeacon(WorldArchive& archive);

} // namespace tvm_tools
