// The procedures that every enemy family shares.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::common
{

// b when the object stands on a ground contact whose normal leans more than 0.05 from the vertical, else a.
void fnf_GroundSlope_Select(ObjRef object, float* out, float a, float b);

} // namespace scripts::common
