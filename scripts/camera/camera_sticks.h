// The camera's reading of the pad's sticks: the camera stick through its dead zone, the device's limit and
// the direction ramps, the movement stick's active flags, and the raw stick tests.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

void fn_Input_ReadSticks(ObjRef camera);
// The pad's raw camera stick has a component of 0.5 or more.
void fnb_Input_IsLookStickActive(ObjRef camera, std::int32_t* out);
// The pad's raw movement stick has a component of 0.24 or more.
void fnb_Input_IsMoveStickActive(ObjRef camera, std::int32_t* out);
// Either stick, or any pad button held.
void fnb_Input_IsAnyStickActive(ObjRef camera, std::int32_t* out);

} // namespace scripts::Camera
