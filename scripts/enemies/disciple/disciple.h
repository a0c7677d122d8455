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

namespace scripts::disciple
{

// How far the actor must turn from its forward to face the point: the z of forward x the unit direction,
// pushed beyond a quarter turn (pi/2 times its sign, so a point straight behind gives 0) when the point
// lies behind; 0 for the point itself.
void fnf_Turn_ToPoint(ObjRef actor, float* out, const MATH_Vector& from, const MATH_Vector& forward,
                      const MATH_Vector& to);

} // namespace scripts::disciple
