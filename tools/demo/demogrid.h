// The navigation grid of the demo room: one ".gri" grid over the 20 x 20 floor at height 0 (blocks of 5,
// the window over the whole grid), its stored cells walls (0x20) on the border ring and under the inner
// wall, which leaves a doorway at its east end.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

// Adds the grid list under listKey, the grid under listKey + 1 and its block data under listKey + 2.
void AddDemoGrid(WorldArchive& archive, uint32_t listKey);

} // namespace tvm_tools
