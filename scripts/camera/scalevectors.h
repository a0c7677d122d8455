// The scaling of an object's vectors: the vectors of the first vector array of its variables, up to five.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::camera
{

// Multiplies the vectors of the object's first one-dimensional vector array (at most five, as many as the
// array holds) by the factor; an object without an AI, or without such an array, is left as it is.
void fn_ScaleVectors(ObjRef object, float factor);

} // namespace scripts::camera
