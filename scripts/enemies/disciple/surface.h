// The surface table of the Disciple scripts: the procedures other models call, and the shared bodies'
// wrappers.
#pragma once

#include "scripts/kit/surface.h"

namespace scripts::disciple
{

Surface SurfaceTable();

} // namespace scripts::disciple
