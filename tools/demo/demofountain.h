// The demo's Fountain (its description: scripts/demo/demofountain_model.h): a particle generator with
// an AI instance whose track adds one emitter entry at each time of the description's table (native 8400)
// and prints the returned key under its world index (native 8005). Its AI items are items of the main
// world's bin.
#pragma once

#include "scripts/demo/demofountain_model.h"
#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

inline constexpr uint32_t kDemoFountain = scripts::DemoFountain::kObjectKey;
inline constexpr int kDemoFountainWorldIndex = scripts::DemoFountain::kWorldIndex;

// Adds the Fountain, its particle generator and its AI items.
void AddDemoFountain(WorldArchive& archive);

} // namespace tvm_tools
