// The surface table of the Morvek scripts: the procedures other models call.
#pragma once

#include "scripts/kit/surface.h"

namespace scripts::pursuer
{

Surface SurfaceTable();

} // namespace scripts::pursuer
