// The procedures of the Horde scripts that other models and the Horde's own parts call.
#pragma once

#include "scripts/kit/surface.h"

namespace scripts::horde
{

Surface SurfaceTable();

} // namespace scripts::horde
