// The Pouncer's answers to the combat manager's vector queries: its head channel for the first, its
// channel 3 for the second (the aim point).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

namespace scripts::Pouncer
{

void fnv_GetBodyPartPosition(ObjRef actor, MATH_Vector* out);
void fnv_GetAimPoint(ObjRef actor, MATH_Vector* out);

} // namespace scripts::Pouncer
