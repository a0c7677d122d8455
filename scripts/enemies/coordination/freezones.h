// stand-in: the fight manager's free zones are not built yet. The calls go to the player stand-ins' log
// (talvan_calllog.h) while a test records; a table keeps the ids of the zones inserted and not cleared (at
// most ten), so that a look-up answers their index or -1; whether an object stands in a zone of a type
// answers what a test set for "Enemies_FightManager::fni_FreeZone_IsIn", -1 otherwise. Moving or retiming a zone changes nothing.
// A zone's kind and value answer what a test set (0 otherwise); its border point is the point asked about
// and its core point the zero vector.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Enemies_FightManager
{

// Inserts the zone of the id, or replaces the one with that id.
void fn_FreeZone_Insert(ObjRef manager, ObjRef owner, ObjRef other, std::int32_t type, std::int32_t zoneId,
                        const MATH_Vector& position, float radius, const MATH_Vector& direction,
                        std::int32_t value, float delay, float value2);
void fni_FreeZone_Find(ObjRef manager, std::int32_t* out, std::int32_t zoneId);
void fn_FreeZone_SetStart(ObjRef manager, std::int32_t index, const MATH_Vector& position);
void fn_FreeZone_SetLifetime(ObjRef manager, std::int32_t index, float value);
// Removes the free zone of the id; -1 removes them all.
void fn_FreeZone_Clear(ObjRef manager, std::int32_t zoneId);
void fn_FreeZones_Update(ObjRef manager);
// The index of the free zone of the type that holds the object; -1 for none.
void fni_FreeZone_IsIn(ObjRef manager, std::int32_t* out, std::int32_t type, ObjRef object, std::int32_t margin,
                       std::int32_t option);
void fni_FreeZone_GetKind(ObjRef manager, std::int32_t* out, std::int32_t index);
void fnf_FreeZone_GetValue(ObjRef manager, float* out, std::int32_t index);
void fnv_FreeZone_GetBorderPoint(ObjRef manager, MATH_Vector* out, std::int32_t index, std::int32_t ignored,
                                 const MATH_Vector& point, const MATH_Vector& sight);
void fnv_FreeZone_GetCorePoint(ObjRef manager, MATH_Vector* out, std::int32_t index, const MATH_Vector& point);

} // namespace scripts::Enemies_FightManager
