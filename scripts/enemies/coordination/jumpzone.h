// The jump zones: an enemy reserves a zone, gives it its start point and its duration, and is placed each
// frame on the quadratic curve from the take-off point through the control point to the landing point,
// faster near the ends than at the top; the model also follows the zone end the main actor stands next
// to. Every procedure takes the jump-zone object first; a zone index outside 0 to 19 is refused.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/coordination/jumpzone_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::JumpZone
{

inline constexpr auto mav_Jump_Offsets = Array2Of<MATH_Vector>(kVars, "mav_Jump_Offsets", 1);
inline constexpr auto mav_Jump_Start = ArrayOf<MATH_Vector>(kVars, "mav_Jump_Start", 5);

// The entries of a zone's points and of its ends.
inline constexpr std::int32_t kTakeOff = 0;
inline constexpr std::int32_t kControl = 1;
inline constexpr std::int32_t kLanding = 2;
inline constexpr std::int32_t kTakeOffEnd = 0;
inline constexpr std::int32_t kLandingEnd = 1;

int bhv_Init();
int bhv_Track();

void fn_iSelectJumpZoneForObject(ObjRef zones, std::int32_t* out, ObjRef user, ObjRef start);
void fni_Zone_IsFree(ObjRef zones, std::int32_t* out, std::int32_t index);
void fn_Jump_Start(ObjRef zones, std::int32_t index);
void fn_Jump_SetStartPoint(ObjRef zones, std::int32_t index, std::int32_t fromLanding);
void fn_Jump_SetTotalTime(ObjRef zones, std::int32_t index, float seconds);
void fnf_Jump_GetTotalTime(ObjRef zones, float* out, std::int32_t index);
void fn_vJump_Update(ObjRef zones, MATH_Vector* out, std::int32_t index);
// Elapsed over duration, not capped at 1 (0 for a duration of 0).
void fnf_Jump_GetProgress(ObjRef zones, float* out, std::int32_t index);
void fnv_Jump_GetDirection(ObjRef zones, MATH_Vector* out, std::int32_t index);
void fn_Jump_Release(ObjRef zones, std::int32_t index);
void fn_Jump_Advance(ObjRef zones, std::int32_t index);
void fn_Track_Update(ObjRef zones);

} // namespace scripts::JumpZone
