// The demo's Clock (its description: scripts/demo/democlock_model.h): a text object showing the menu
// font through a material of one level, with an AI instance whose track writes the game time in seconds,
// with one decimal, into string 0 every frame (native 8374). Its AI items are items of the main world's
// bin.
#pragma once

#include "scripts/demo/democlock_model.h"
#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

inline constexpr uint32_t kDemoClock = scripts::DemoClock::kObjectKey;
// Letters the text object holds: room for any time the demo runs.
inline constexpr uint32_t kDemoClockLetters = 32;

// Adds the Clock, its text object, its material and its AI items; the font is the texture of the key.
void AddDemoClock(WorldArchive& archive, uint32_t fontKey);

} // namespace tvm_tools
