// Which of two opposite directions has room for the player.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// Four filtered rays 1.2 long along the direction, from 0.35 to either side of the position at 1.8 and 0.2
// up the up vector: free is the unit direction when none hits, else (unless one-way) the unit opposite when
// its four rays hit nothing, else zero. The direction comes back 1.2 long, negated when it was blocked.
void fn_FindFreeDirection(ObjRef actor, MATH_Vector* free, const MATH_Vector& position, MATH_Vector* direction,
                          const MATH_Vector& up, std::int32_t oneWay);

} // namespace scripts::Talvan
