// The particle-burst model: one particle entry per generator at its placement, then it sleeps until a
// message wakes it.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/brute/enemies_fxburst_model.h"
#include "scripts/kit/objref.h"

namespace scripts::Enemies_FXBurst
{

int bhv_Emit();
// Adds one entry to each generator the burst has, in the order 1, 4, 2, 3, 5, 6.
void fn_Emit(ObjRef burst, const MATH_Vector& position, const MATH_Vector& first, const MATH_Vector& second,
             const MATH_Vector& third);
// The same at the object's place, along its X axis, Z axis and sight; nothing without an object.
void fn_EmitAt(ObjRef burst, ObjRef object);

} // namespace scripts::Enemies_FXBurst
