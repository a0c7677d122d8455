// The demo's Stagehand (its description: scripts/demo/demostagehand_model.h) and Cue, the object it
// plays an effect sequence on: Cue's sequence 1 runs its emitter for a second. The emitter names no
// particle generator: an entry it added would take a key from the generators' shared count, between the
// Fountain's consecutive ones. Stagehand also grabs the demo's rope through its third knot. Cue is shown
// whatever the fade threshold, so the display pass, which applies effect sequences, reaches it; it draws
// nothing.
#pragma once

#include "scripts/demo/demostagehand_model.h"
#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoStagehand = scripts::DemoStagehand::kObjectKey;
inline constexpr int kDemoStagehandWorldIndex = scripts::DemoStagehand::kWorldIndex;
inline constexpr uint32_t kDemoCue = scripts::DemoStagehand::kCueKey;

// Adds Stagehand and its AI items and Cue; the keys for the world's object list.
std::vector<uint32_t> AddDemoStagehand(WorldArchive& archive);

} // namespace tvm_tools
