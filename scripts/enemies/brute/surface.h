// The procedures of the Brute scripts that other models call.
#pragma once

#include "scripts/kit/surface.h"

namespace scripts::brute
{

Surface SurfaceTable();

} // namespace scripts::brute
