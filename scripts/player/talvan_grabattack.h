// The grab attack launched from a wall onto an object that can be held: the jump onto it from one of four
// quarters, the hold and the finishing attack.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// Kind 2 plays the alternate grab actions. The quarter is 0 front, 1 back, 2 left or 3 right; any other is
// refused with its diagnostic and nothing starts. The grab point is the hold edge near the point, else the
// target's position, at the player's height.
void fn_StartGrabAttack(ObjRef actor, std::int32_t kind, std::int32_t quarter, ObjRef target, const MATH_Vector& point);

} // namespace scripts::Talvan
