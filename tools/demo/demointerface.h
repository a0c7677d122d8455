// The demo's interface: the "interface materials" object, whose material lists one solid colour per
// interface sub-material (bar, fill, flash, state icons 0 to 3, radial, image), and the interface cube,
// drawn with that list, whose AI track builds the screen's gauges (scripts/demo/demointerface_model.h).
#pragma once

#include "tools/archive/worldwriter.h"
#include "tools/demo/demotextures.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

// The atlas's textures, in sub-material order: distinct colours.
std::vector<DemoTexture> DemoInterfaceTextures();

// Adds the interface materials object and the interface cube (drawn with the given graphic object) with
// their items, the textures to the world's texture section; returns the two object keys.
std::vector<uint32_t> AddDemoInterface(WorldArchive& archive, uint32_t worldKey, uint32_t graphicKey);

} // namespace tvm_tools
