// The camera's fight framing: every frame the engaged foes near the main actor (up to 12, their positions
// smoothed) and the aim point between them and the target, kept near the target and moved at a limited
// rate.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

inline constexpr std::int32_t kFramedFoes = 12;

// Rebuilt from the actor manager's list 1: engaged, living, active actors within 50 (60 once framed) in
// squared distance and 3 (5) in height; never a crow.
void fn_Fight_UpdateFoeLists(ObjRef camera);
void fn_Fight_UpdateFramingCentre(ObjRef camera);
// Per axis, from toward to by at most scale x the frame time.
void fnv_ClampStepPerAxis(ObjRef camera, MATH_Vector* out, MATH_Vector from, MATH_Vector to, MATH_Vector scale);
void fni_Fight_GetFoeCount(ObjRef camera, std::int32_t* out);
void fni_Fight_GetCountA(ObjRef camera, std::int32_t* out);
void fni_Fight_GetCountB(ObjRef camera, std::int32_t* out);
// Fight event 100 in force against the boss model in global slot 1.
void fnb_IsBossFight(ObjRef camera, std::int32_t* out);

} // namespace scripts::Camera
