// The surface table of the CrowMaster scripts: the procedures other models call.
#pragma once

#include "scripts/kit/surface.h"

namespace scripts::crowmaster
{

Surface SurfaceTable();

} // namespace scripts::crowmaster
