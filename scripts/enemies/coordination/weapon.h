// stand-in: the enemy weapon model is not built yet. Its nearest point to a query point is the weapon's
// position.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

namespace scripts::Weapon
{

void fni_GetClosestPoint(ObjRef weapon, MATH_Vector* out, const MATH_Vector& point);

} // namespace scripts::Weapon
