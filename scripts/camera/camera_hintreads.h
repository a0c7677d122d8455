// What the hint manager asks of the camera: the number of a zone notice's zone, and whether the main actor
// is in the action state the hints wait out.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::camera
{

// The zone number of the object: a camera zone's own key, for any other object the key of the camera's
// current zone (-1 while it has none).
void fni_GetZoneNumber(ObjRef object, std::int32_t* out);

} // namespace scripts::camera

namespace scripts::Camera
{

// 1 while the main actor answers the camera's state query 0x10000004 (action state 4, any sub-state).
void fni_TestMask10000004(ObjRef camera, std::int32_t* out);

} // namespace scripts::Camera
