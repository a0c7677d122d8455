// The boss model's one-line procedures: setters, tests of the running action, speed getters, the head's
// random action and the behaviour-switch companions.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;

namespace scripts::Sivrena
{

void fn_TurnRate_Set(ObjRef actor, float value);
void fn_TurnHold_Set(ObjRef actor, float value);
void fn_Item_Orient_Set(ObjRef actor, std::int32_t value);
void fn_Grid_WallMode_On(ObjRef actor);
void fn_Clear20(ObjRef actor);
void fn_Clear128(ObjRef actor);
// Weight 0 or 1 of the look-at, -1 both.
void fn_Clear1100(ObjRef actor, std::int32_t index);
// The impact effect made once from its template follows the weapon the boss was hit with.
void fn_Spawned_Attach(ObjRef actor, ObjRef owner);

// Yes while the named action (the current one, passed in) runs and has not ended.
void fnb_Action30_Running(ObjRef actor, std::int32_t* out, std::int32_t action);
void fnb_Action31_Running(ObjRef actor, std::int32_t* out, std::int32_t action);
void fnb_ActionWalk_Running(ObjRef actor, std::int32_t* out, std::int32_t action);
void fnb_Action_IsMoving(ObjRef actor, std::int32_t* out, std::int32_t action);
void fnb_Action_IsEvasive(ObjRef actor, std::int32_t* out, std::int32_t action);
void fnb_Action_IsTurning(ObjRef actor, std::int32_t* out, std::int32_t action);

void fnv_GetTargetSmoothedSpeed(ObjRef actor, MATH_Vector* out);
void fnv_GetSmoothedSpeed(ObjRef actor, MATH_Vector* out);
void fn_Head_RandomAction(ObjRef actor);
// Leaving the special behaviour for neither fight, extra nor idle forgets the attacker and its object.
void fn_Behaviour_OnLeave(ObjRef actor, AI_Function* function);
void fn_Behaviour_ReportMode(ObjRef actor, AI_Function* function);

} // namespace scripts::Sivrena
