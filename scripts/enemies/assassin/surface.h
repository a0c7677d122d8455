// The surface table of the Assassin scripts: the procedures other models call.
#pragma once

#include "scripts/kit/surface.h"

namespace scripts::assassin
{

Surface SurfaceTable();

} // namespace scripts::assassin
