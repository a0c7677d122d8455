// The Disciple's grid rules that other enemy families share.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Disciple
{

// 0 when the cell value has bit 0x20 set (an actor's mark) or its low five bits are 2 (a wall), else 1.
void fnb_Grid_IsCellFree(ObjRef actor, std::int32_t* out, std::int32_t value);
// 1 when the four cells one unit from the point along +X, -X, +Y and -Y are all free.
void fni_Grid_AreNeighboursFree(ObjRef actor, std::int32_t* out, const MATH_Vector& point);

} // namespace scripts::Disciple
