// The level procedures that models of other folders call: storage objects, the vector comparison, the
// sectors' switches, the actor manager's angle limits.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::levels
{

// A storage object keeps data in the extended record of the owner key at byte 0 of its block (-1: none).
// Kind -1 is the record's int value, kind 0 or more a word by index; other kinds store nothing, though
// the record is still made.
void fn_Memory_SetValue(ObjRef storage, std::int32_t kind, std::int32_t value);
// Kind 0 the record's first vector, 1 its second; other kinds store nothing.
void fn_Memory_SetVector(ObjRef storage, std::int32_t kind, const MATH_Vector& vector);
// 0 or the zero vector for another kind, an owner of -1 or no record.
void fn_Memory_GetValue(ObjRef storage, std::int32_t* out, std::int32_t kind);
void fn_Memory_GetVector(ObjRef storage, MATH_Vector* out, std::int32_t kind);

// 1 when each component difference is +0 or -0, bit for bit; the context is left alone.
std::int32_t AI_Vec_IsEqual(const MATH_Vector& a, const MATH_Vector& b);

// 1 when both keys are in the world list and index(from) <= current index < index(until).
void fn_IsCurrentWorldInRange(ObjRef object, std::int32_t* out, std::int32_t from, std::int32_t until);
// 1 when the key is in the world list and the current index is at least its index.
void fn_IsCurrentWorldFrom(ObjRef object, std::int32_t* out, std::int32_t world);
// 1 when the sector's owner key is set and a record exists for it.
void fn_Sector_HasSavedState(ObjRef sector, std::int32_t* out);

// Sets the sector's on flag and both memberships to 1 and adds it to the sector manager's array; off
// sets them to 0 and removes it.
void fn_Sector_SwitchOn(ObjRef sector);
void fn_Sector_SwitchOff(ObjRef sector);

// Starts the cinematic of the object: the running count is raised unless bit 0 of its int at byte 148 is
// set, and the camera takes over with the object at byte 80, in mode 2 for a target of the marked model,
// else 3.
void fn_Cinematic_Begin(ObjRef cinematic);

// For each of the Silhouette's two shape slots whose flag is clear: a copy of its weapon template at the
// slot's channel object, taken into the slot; every slot is finished after.
void fn_SpawnChannelShapes(ObjRef enemy);
// The Disciple's attack from the bit fields of its action words (a direction outside 1-6 becomes 5).
void fn_SetupAttackFromActionBits(ObjRef enemy, std::int32_t x);

// The actor manager's query angles: up := a and down := b, or both := a.
void fn_SetAngleLimits(ObjRef actorManager, float a, float b);
void fn_SetAngleLimit(ObjRef actorManager, float a);

} // namespace scripts::levels
