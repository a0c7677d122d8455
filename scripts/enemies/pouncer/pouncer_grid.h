// The Pouncer's picture of the frame and its grid marks: each Pouncer lifts its own marks when its frame
// starts and sets them again when it ends, so that while it decides it sees only the marks of others.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Pouncer
{

// Mode, item flags, target and own placement of this frame, then its cell and destination marks lifted.
void fn_Sense(ObjRef pouncer);
// The actor kept off cells of other actors (axis by axis), then its cell and destination marked 32.
void fn_Grid_Occupy(ObjRef pouncer);
// The point, unless its cell has a bit of the mask: then each axis whose cell is blocked goes back to the
// previous point's, and the whole point when neither axis test was blocked.
void fnv_Grid_SlidePoint(ObjRef pouncer, MATH_Vector* out, MATH_Vector point, const MATH_Vector& previous,
                         std::int32_t mask);

} // namespace scripts::Pouncer
