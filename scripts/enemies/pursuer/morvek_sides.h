// Morvek's copies of the sector of a point round it and of the side a hit came from.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Morvek
{

// 1 to 11 round the sampled position along the sampled sight.
void fni_GetTargetSector(ObjRef actor, std::int32_t* out, const MATH_Vector& point);
void fni_GetHurtSide(ObjRef actor, std::int32_t* out);

} // namespace scripts::Morvek
