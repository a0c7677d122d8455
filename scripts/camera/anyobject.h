// Procedures of the camera scripts that serve objects of any model.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::camera
{

// A registered function that does nothing.
int bhv_Empty();

// out 1 when the object's first variable is 0 (an object without a block too).
void fnb_IsOff(ObjRef object, std::int32_t* out);

} // namespace scripts::camera
