// The interpreted twin of an effect rig (scripts/demo/demofxrig.h): the nodes that run each step of the
// table in its frames, in table order, after the track has counted its frame in "frames".
#pragma once

#include "scripts/demo/demofxrig.h"
#include "tools/ai/aiassembler.h"

#include <cstdint>
#include <span>

namespace tvm_tools
{

// The steps take their sub-materials from the objects under the keys (by MaterialsObject).
void WriteRigSteps(AiAssembler& a, std::span<const scripts::DemoFxRig::Step> steps,
                   std::span<const uint32_t> materialsKeys);

} // namespace tvm_tools
