// The demo's FX Director: an object without a visual whose AI track 0 plays a timeline of screen effects,
// counted in frames from the first one its world runs: frame 1 a screen fade (black, hold 0.5 s, fade-out
// 1 s); 90 (1.5 s) a window mask opening on a centred window of 0.8 x 0.8 with corner marks; 120 (2 s) a
// warp, ended at 240 (4 s); 360 (6 s) the mask closes; 420 (7 s) an iris. Its AI items are items of the
// main world's bin.
#pragma once

#include "tools/ai/aiwriter.h"
#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

inline constexpr uint32_t kDemoFxDirector = 0x0E00011F; // the main world key + 0x11D

// The director's variables file, for tests that read its variables by name.
AiVariablesFile DemoFxDirectorVariables();

// Adds the director's ".gao" under kDemoFxDirector and its AI items under keys from base on.
void AddDemoFxDirector(WorldArchive& archive, uint32_t base);

} // namespace tvm_tools
