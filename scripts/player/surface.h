// The procedures of the player scripts that other models call.
#pragma once

#include "scripts/kit/surface.h"

namespace scripts::player
{

Surface SurfaceTable();

} // namespace scripts::player
