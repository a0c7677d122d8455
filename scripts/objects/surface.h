// The procedures of the interactive-object scripts that other models call.
#pragma once

#include "scripts/kit/surface.h"

namespace scripts::objects
{

Surface SurfaceTable();

} // namespace scripts::objects
