// The demo's moving prop as an effects owner: the prop's ".gao" with an AI instance of the model DemoFxProp
// (scripts/demo/demofxprop_model.h), whose track runs the prop's fountain, ribbon, exhaust and bolt,
// and its AI items.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

// Adds the prop, described by `prop`, under `key` with its AI items.
void AddDemoFxProp(WorldArchive& archive, uint32_t key, const GaoDesc& prop);

} // namespace tvm_tools
