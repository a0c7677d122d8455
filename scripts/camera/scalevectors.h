// stand-in: the camera scripts' scaling of an object's five vectors is not built yet. It logs the object
// and the factor in the player stand-ins' log (talvan_calllog.h) while a test records, and scales nothing.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::camera
{

// Multiplies the five vectors of the object's array variable by the factor.
void fn_ScaleVectors(ObjRef object, float factor);

} // namespace scripts::camera
