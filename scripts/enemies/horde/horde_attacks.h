// The Horde's attack table: the uses counted, the turn given back, and the velocity averages its aim reads.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

// An attack of the table counts one use; every other attack's weight grows by 1 to 4.
void fn_Attack_CountUse(ObjRef actor, std::int32_t action);
// With the turn granted: the turn and the combo cleared, the fight manager's attack flags cleared, and the
// attack reported done with the value.
void fn_Attack_Release(ObjRef actor, std::int32_t value);
void fnv_GetAttackOffset(ObjRef actor, MATH_Vector* out);
void fnv_GetAttackShift(ObjRef actor, MATH_Vector* out);
// Turns the actor toward the object at once (blend 1.0) or part of the way; keepSide keeps it facing the
// object's side it faces.
void fn_Sight_Set(ObjRef actor, ObjRef object, float blend, std::int32_t keepSide);

} // namespace scripts::Horde
