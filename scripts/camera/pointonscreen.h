// Whether a point is on screen: it is projected into view 0 of the current world and its screen fractions
// are compared with the margins.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::camera
{

// out 1 when the point projects inside the screen less the horizontal and vertical margins (fractions of
// the screen); the object is not read.
void fnb_IsPointOnScreen(ObjRef object, std::int32_t* out, const MATH_Vector& point, float marginX, float marginY);

} // namespace scripts::camera
