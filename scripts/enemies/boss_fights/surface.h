// The surface table of the Sivrena scripts: the procedures other models call.
#pragma once

#include "scripts/kit/surface.h"

namespace scripts::boss_fights
{

Surface SurfaceTable();

} // namespace scripts::boss_fights
