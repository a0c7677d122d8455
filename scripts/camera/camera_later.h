// stand-in: the busy and change flags that the camera's movement tests consult are not built yet: the
// tests compare the points alone.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// Out 1 when a and b differ by more than 0.1 on some axis (the camera's busy flags are not consulted).
void fn_bPointMovedAndFree(ObjRef camera, std::int32_t* out, const MATH_Vector& a, const MATH_Vector& b);
// Out 1 when a and a2, or b and b2, differ by more than 0.3 on some axis (the camera's own change flag is
// not consulted).
void fn_bSegmentsMoved(ObjRef camera, std::int32_t* out, const MATH_Vector& a, const MATH_Vector& a2,
                       const MATH_Vector& b, const MATH_Vector& b2);


} // namespace scripts::Camera
