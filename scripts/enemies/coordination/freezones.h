// The fight manager's free zones: short-lived spheres and capsules that enemies keep clear (a thrown
// weapon's path, a landing spot). At most ten live zones, packed at the front of the manager's parallel
// arrays; every procedure takes the manager first. Index arguments come from fni_FreeZone_Find or
// fni_FreeZone_IsIn; the checked accessors make any other index change nothing and read as zero.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Enemies_FightManager
{

inline constexpr std::int32_t kZoneSphere = 1;
inline constexpr std::int32_t kZoneSegment = 2;
inline constexpr float kZonePermanent = -1.0f;

// Id filters of fni_FreeZone_IsIn; any other value asks for that exact id.
inline constexpr std::int32_t kAnyZone = -1;
inline constexpr std::int32_t kZones50To100 = -2;
inline constexpr std::int32_t kZones1To20 = -3;
inline constexpr std::int32_t kZones100To150 = -4;

// Inserts a zone, or replaces in place the live zone of the same id. The lifetime is above 0 or
// kZonePermanent; an eleventh new zone is refused.
void fn_FreeZone_Insert(ObjRef manager, ObjRef source, ObjRef ignored, std::int32_t type, std::int32_t zoneId,
                        const MATH_Vector& start, float radius, const MATH_Vector& axis, float startDelay,
                        float lifetime, float leaveTime);
// The index of the first live zone of the id; -1 for none.
void fni_FreeZone_Find(ObjRef manager, std::int32_t* out, std::int32_t zoneId);
// The index of the first active zone passing the filter that holds the actor; -1 for none, and for the
// ignored object of any live zone.
void fni_FreeZone_IsIn(ObjRef manager, std::int32_t* out, std::int32_t idFilter, ObjRef actor, float extraRadius,
                       std::int32_t countDelayed);
// Resets the zone of the index, or every live zone with -1; the list is empty afterwards in both cases.
void fn_FreeZone_Clear(ObjRef manager, std::int32_t index);
// The entry's fields back to empty; the count does not change.
void fn_FreeZone_Reset(ObjRef manager, std::int32_t index);
void fn_FreeZone_Copy(ObjRef manager, std::int32_t destination, std::int32_t source);
void fni_FreeZone_GetId(ObjRef manager, std::int32_t* out, std::int32_t index);
void fno_FreeZone_GetSource(ObjRef manager, ObjRef* out, std::int32_t index);
void fnf_FreeZone_GetLeaveTime(ObjRef manager, float* out, std::int32_t index);
void fnv_FreeZone_GetStart(ObjRef manager, MATH_Vector* out, std::int32_t index);
void fn_FreeZone_SetStart(ObjRef manager, std::int32_t index, const MATH_Vector& start);
void fn_FreeZone_SetLifetime(ObjRef manager, std::int32_t index, float lifetime);
// A sphere's centre, the point of a segment's line closest to the point; (0, 0, 0) for other types.
void fnv_FreeZone_GetClosestPoint(ObjRef manager, MATH_Vector* out, std::int32_t index, const MATH_Vector& point);
// Where an actor at the position stands just out of the zone; the position itself for a bad index or type.
void fnv_FreeZone_GetBorderPoint(ObjRef manager, MATH_Vector* out, std::int32_t index, std::int32_t unused,
                                 const MATH_Vector& position, const MATH_Vector& fallback);
// Ages the zones by the frame time and removes those whose lifetime ran out.
void fn_FreeZones_Update(ObjRef manager);

} // namespace scripts::Enemies_FightManager
