// The demo's Title (its description: scripts/demo/demotitle_model.h): a text object out of view, showing
// the menu font through a material of one level, whose track writes the title into its string 0 and makes
// the screen's cell grid and the title's snapshot. Its AI items are items of the main world's bin.
#pragma once

#include "scripts/demo/demotitle_model.h"
#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

inline constexpr uint32_t kDemoTitle = scripts::DemoTitle::kObjectKey;

// Adds the Title, its text object, its material and its AI items; the font is the texture of the key.
void AddDemoTitle(WorldArchive& archive, uint32_t fontKey);

} // namespace tvm_tools
