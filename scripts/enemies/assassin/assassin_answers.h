// The Assassin's answers to the combat manager's queries.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

namespace scripts::Assassin
{

// The position of the object of its animation channel 30, the head; the zero vector without one.
void fnv_GetHeadPos(ObjRef actor, MATH_Vector* out);

} // namespace scripts::Assassin
