// The AI of the demo room's two bodies (scripts/demo/demobody_model.h): at its initialisation each
// makes itself a body, and the ball then moves at (-4, 0, 0) across gravity. The function files carry the
// nodes of the compiled twins in the full layout.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

// The crate or the ball: makes the object dynamic with its AI instance, and adds its AI items.
void MakeDemoCrate(WorldArchive& archive, GaoDesc& object);
void MakeDemoBall(WorldArchive& archive, GaoDesc& object);

} // namespace tvm_tools
