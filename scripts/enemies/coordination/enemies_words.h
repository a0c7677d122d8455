// stand-in: the words other models read from an enemy-side object sit at different bytes by the object's
// model (word B is a weapon's byte 220, a tentacle's byte 8, a camera zone's priority), which the enemy
// models will settle. Until they do, these read a loose weapon's bytes through the kit's accessor: B 220,
// C 76 (its kind), E 216, F 240 (its damage factor, a float); D answers 0; vector A is a weapon's impact
// point (byte 88). Any model reads as its block allows (zero without one). A spawner's call for the player
// is its byte 4, read through Enemies::fni_GetUsed.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Enemies
{

void fni_GetWordB(ObjRef object, std::int32_t* out);
void fni_GetWordC(ObjRef object, std::int32_t* out);
void fni_GetWordD(ObjRef object, std::int32_t* out);
void fni_GetWordE(ObjRef object, std::int32_t* out);
void fni_GetWordF(ObjRef object, float* out);
void fnv_GetVectorA(ObjRef object, MATH_Vector* out);

} // namespace scripts::Enemies
