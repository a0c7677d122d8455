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

inline constexpr std::int32_t kProbeCount = 9;

// Each frame beside the behaviours: the shakes, then the escape while the free camera runs on its own.
int bhv_FrameExtras();
void fn_SightEscape(ObjRef camera);
// The probe results unset (-666) and the collision table parsed anew around the slave sphere.
void fn_ResetProbes(ObjRef camera);
// Sweeps probe i (0 to 8) once a reset: its end point, its reach from the origin and its vector from the
// camera.
void fn_EvaluateProbe(ObjRef camera, std::int32_t index);
// The camera sees probe i's end point along its vector (nothing or its target in the way), no farther
// than maxSq.
void fnb_ProbeRayClear(ObjRef camera, std::int32_t* out, std::int32_t index, float maxSq);
// The best probe, or 8 when it barely beats 8 or 8 reaches 1 or more.
void fni_GetBestProbe(ObjRef camera, std::int32_t* out);
// Type 2: probe 0, then the mirrored pairs, then 8; type 3 the same without 0, the probe also clear
// from the camera and not against the camera's move; type 4 skips the probes in front of the actor.
void fn_FindEscapeProbe(ObjRef camera, std::int32_t* out, std::int32_t type);
// The camera less than 1.8 above and 0.5 round the main actor's position.
void fnb_IsInsideTarget(ObjRef camera, std::int32_t* out);
void fn_ClearProbesEnabled(ObjRef camera);
void fn_ClearSweepCount(ObjRef camera);

// A ray from mv_MainActorHead to the point, cast on behalf of mo_RayCaster (mode 0), the camera (mode 1
// with useCamera) or the slave sphere (mode 1 otherwise); a mask of 0 filters nothing. out is the object
// hit, none when nothing or the camera's target is.
void fno_CastFromLookPoint(ObjRef camera, ObjRef* out, MATH_Vector point, std::int32_t mode, std::int32_t useCamera,
                           std::int32_t mask, float minWidth, float minHeight);
// 0.3 s since mf_HangStartTime (0.4 in movement states 4 and 8, 0.85 in 32); never without a start.
void fnb_SightEscapeDelayElapsed(ObjRef camera, std::int32_t* out);

} // namespace scripts::Camera
