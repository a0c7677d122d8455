// The boss model's answer to the combat manager's first vector query: the position of the channel its
// look-at turns.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

namespace scripts::Sivrena
{

void fnv_GetBodyPartPosition(ObjRef actor, MATH_Vector* out);

} // namespace scripts::Sivrena
