// The Horde's attack table: the uses counted, the turn given back, and the velocity averages its aim reads.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

// Asks the receiver through the combat manager: the request (code | flags, parameter); 1 for yes.
void fni_ActorComm_Ask(ObjRef actor, std::int32_t* out, ObjRef receiver, std::int32_t code, std::int32_t flags,
                       std::int32_t parameter);
// With the turn granted: an attack chosen for the wall side or by distance and weight, and started; the
// turn given back when none fits.
void fn_Attack_Select(ObjRef actor, std::int32_t current, float distance);
// The best attack of the table for the squared distance (79 when none qualifies).
void fni_Attack_GetBest(ObjRef actor, std::int32_t* out, float distance);
void fni_Attack_IsAllowed(ObjRef actor, std::int32_t* out, std::int32_t action, float distance);
// The attack's squared reach; 0 for an action outside the table.
void fnf_Attack_GetRange(ObjRef actor, float* out, std::int32_t action);
void fni_Attack_CheckSpecial(ObjRef actor, std::int32_t* out);
void fni_Attack_GetSpecial(ObjRef actor, std::int32_t* out);
void fni_SyncAttack_Check(ObjRef actor, std::int32_t* out);
void fni_SyncAttack_Select(ObjRef actor, std::int32_t* out);
void fn_Attack_Combo(ObjRef actor, std::int32_t action, float distance);
// Whether to start the strike (action 55) now.
void fni_Attack_WantStrike(ObjRef actor, std::int32_t* out, std::int32_t current);
// Whether the object's squared horizontal distance lies between the bounds the two band codes name.
void fni_Target_IsInBand(ObjRef actor, std::int32_t* out, ObjRef object, std::int32_t lowCode, std::int32_t highCode);
void fnf_Target_GetPredictedDistanceSq(ObjRef actor, float* out, ObjRef object, std::int32_t noShift);
void fni_Behaviour_IsFight(ObjRef actor, std::int32_t* out);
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
