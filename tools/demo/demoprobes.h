// Two scripted objects of the demo's main world that use the collision natives (their descriptions:
// scripts/demo/demoprobes_model.h). "Probe" casts a kind-1 ray each frame from (0, -5, 1) along
// (0, 10, 0) (include 0x100 on the identity flags) and, when the ray meets an object, moves itself to the
// last hit point: the inner wall's face at y = -0.5. "Trigger" holds a box zone of id 0 from (-1, -1, 0) to
// (1, 1, 2) around its position (-5, 5, 0); each frame it tests the crate's position against that zone, and
// the first time the crate is inside it sets its own user flag 0x0100 and prints the answer through native
// 8005 under world 49. Their AI items are items of the main world's bin.
#pragma once

#include "scripts/demo/demoprobes_model.h"
#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

inline constexpr uint32_t kDemoProbe = 0x0E000A02;   // the main world key + 0xA00
inline constexpr uint32_t kDemoTrigger = 0x0E000A03; // the main world key + 0xA01
inline constexpr int kDemoTriggerWorldIndex = scripts::DemoProbes::kTriggerWorldIndex;

// Adds both objects, the Trigger's zone items and their AI items; the Trigger watches the room's crate.
void AddDemoProbes(WorldArchive& archive);

} // namespace tvm_tools
