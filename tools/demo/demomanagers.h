// The three fight managers of the demo's main world under their game keys (the combat manager, the fight
// manager and the actor manager, their compiled models with the start values their descriptions give),
// the combat manager's probe template (the demo cube's box at a fifth of its size, under the floor, without a
// visual, copied once per slot when the manager starts) and Joiner (scripts/demo/demojoiner_model.h), which
// makes the demo actor join the combat manager once it is present. Their AI items are items of the main world's bin.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoProbeTemplate = 0x0E001720;
inline constexpr float kDemoProbeScale = 0.2f;

// Adds the managers, the template and Joiner; gives their keys.
std::vector<uint32_t> AddDemoManagers(WorldArchive& archive);

} // namespace tvm_tools
