// The pursuer's quadratic curve: its leaps follow it, and the jump zones move their jumpers along it.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

namespace scripts::Morvek
{

// out = P0 + 2t (P1 - P0) + t^2 (P0 - 2 P1 + P2): from P0 at t = 0 through the pull of P1 to P2 at t = 1;
// the object is not read.
void fnv_Bezier(ObjRef object, MATH_Vector* out, float t, const MATH_Vector& p0, const MATH_Vector& p1,
                const MATH_Vector& p2);

} // namespace scripts::Morvek
