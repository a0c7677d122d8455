// The Assassin's answer to the combat manager's second vector query (the aim point) and its choice by the
// slope of the ground under it.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Assassin
{

// The position of the object of its animation channel 3.
void fnv_GetBodyPartPosition(ObjRef actor, MATH_Vector* out);
// onFlat unless its ground contact leans more than 0.05 off the vertical.
void fni_SelectByGroundNormal(ObjRef actor, std::int32_t* out, std::int32_t onFlat, std::int32_t onSlope);

} // namespace scripts::Assassin
