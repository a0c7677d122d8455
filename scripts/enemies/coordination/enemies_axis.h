// A long object's axis as the enemies and the player read it: from the object's position to the corner of
// its collision zone 3 box.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

namespace scripts::Enemies
{

// The point of the axis closest to the point; the object's position when the corner is the origin (a
// zone of no size) or the object has no zone 3.
void fnv_GetClosestAxisPoint(ObjRef object, MATH_Vector* out, const MATH_Vector& point);

} // namespace scripts::Enemies
