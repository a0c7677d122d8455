// The demo's FX Director: an object without a visual whose AI track 0 plays the timeline of screen effects
// its model description gives (scripts/demo/demofxdirector_model.h), counted in frames from the first
// one its world runs. Its AI items are items of the main world's bin, under the description's keys.
#pragma once

#include "tools/ai/aiwriter.h"
#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

inline constexpr uint32_t kDemoFxDirector = 0x0E00011F; // the main world key + 0x11D

// The director's variables file, for tests that read its variables by name.
AiVariablesFile DemoFxDirectorVariables();

// Adds the director's ".gao" under kDemoFxDirector and its AI items.
void AddDemoFxDirector(WorldArchive& archive);

} // namespace tvm_tools
