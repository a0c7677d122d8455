// The free camera's escape from a blocked view: each frame, in a free-camera zone, a ray from the main
// actor's head toward the camera; when something other than the target stands in the way (or the camera
// is inside the target), the camera jumps or blends to the best of nine probe points swept around the
// target. Also the ray from the look point that the free camera's other tests share, and the delay after
// which the camera may swing round in front of the actor.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// A ray from mv_MainActorHead to the point, cast on behalf of mo_RayCaster (mode 0), the camera (mode 1
// with useCamera) or the slave sphere (mode 1 otherwise); a mask of 0 filters nothing. out is the object
// hit, none when nothing or the camera's target is.
void fno_CastFromLookPoint(ObjRef camera, ObjRef* out, MATH_Vector point, std::int32_t mode, std::int32_t useCamera,
                           std::int32_t mask, float minWidth, float minHeight);
// 0.3 s since mf_HangStartTime (0.4 in movement states 4 and 8, 0.85 in 32); never without a start.
void fnb_SightEscapeDelayElapsed(ObjRef camera, std::int32_t* out);

} // namespace scripts::Camera
