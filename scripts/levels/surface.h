// The procedures of the level scripts that other models call.
#pragma once

#include "scripts/kit/surface.h"

namespace scripts::levels
{

Surface SurfaceTable();

} // namespace scripts::levels
