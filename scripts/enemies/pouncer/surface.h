// The surface table of the Pouncer scripts: the procedures other models call.
#pragma once

#include "scripts/kit/surface.h"

namespace scripts::pouncer
{

Surface SurfaceTable();

} // namespace scripts::pouncer
