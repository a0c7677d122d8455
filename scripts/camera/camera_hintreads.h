// stand-in: the camera's zone numbers and its state mask are not built yet. Each question logs its call in
// the player stand-ins' log (talvan_calllog.h) while a test records and answers what the test set
// (talvan_calllog.h's SetStandInAnswer under the procedure's name; 0 until then).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::camera
{

// The zone number of a camera zone: what the hint manager compares with its zones' numbers.
void fni_GetZoneNumber(ObjRef object, std::int32_t* out);

} // namespace scripts::camera

namespace scripts::Camera
{

// 1 when the camera's state matches the mask 0x10000004.
void fni_TestMask10000004(ObjRef camera, std::int32_t* out);

} // namespace scripts::Camera
