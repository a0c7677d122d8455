// The surface table of the Silhouette scripts: the procedures other models call.
#pragma once

#include "scripts/kit/surface.h"

namespace scripts::silhouette
{

Surface SurfaceTable();

} // namespace scripts::silhouette
