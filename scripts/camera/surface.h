// The camera folder's surface table.
#pragma once

#include "scripts/kit/surface.h"

namespace scripts::camera
{

Surface SurfaceTable();

} // namespace scripts::camera
