// The demo's Tracer (its description: scripts/demo/demotracer_model.h): an object of the main world, out of
// every view, whose compiled tracks count the frames, trace the count once a second through the world
// native 8005 and send menu message 4 when it starts. Its AI items are items of the main world's bin.
#pragma once

#include "scripts/demo/demotracer_model.h"
#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

inline constexpr uint32_t kDemoTracer = scripts::DemoTracer::kObjectKey;

// Adds the Tracer and its AI items; gives its key.
uint32_t AddDemoTracer(WorldArchive& archive);

} // namespace tvm_tools
