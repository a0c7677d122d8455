// The demo's Spikes (its description: scripts/demo/demospikes_model.h): a floor tile north-west of the
// player's start, out of the ways the other demo runs walk, that hurts the player standing on it. It has no
// visual. Its AI items are items of the main world's bin.
#pragma once

#include "scripts/demo/demospikes_model.h"
#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

inline constexpr uint32_t kDemoSpikes = scripts::DemoSpikes::kObjectKey;
inline constexpr Vec3 kDemoSpikesAt{-3.2f, -2.9f, 0.0f};

// Adds the Spikes and their AI items; gives their key.
uint32_t AddDemoSpikes(WorldArchive& archive);

} // namespace tvm_tools
