// The CrowMaster's answers to the combat manager (spawner, location, weapon given, aim, target), the fight
// tests of its cry for help, its alert, its interaction acceptance and its action tests.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::CrowMaster
{

void fn_Setup_Actor_Spawner(ObjRef actor, ObjRef spawner);
void fn_Setup_Actor_Location(ObjRef actor, ObjRef location);
void fn_Reference_Add(ObjRef actor, ObjRef object);
void fnv_GetAimVector(ObjRef actor, MATH_Vector* out);
void fno_FindTarget(ObjRef actor, ObjRef* out);
void fno_FindAttackTarget(ObjRef actor, ObjRef* out);
void fnb_Attack_IsNear(ObjRef actor, std::int32_t* out);
// close: the near band (code 1 up to code 6) instead of code 6's band.
void fnb_Attack_IsAllowed(ObjRef actor, std::int32_t* out, ObjRef target, std::int32_t close);
// The squared distance over X and Y lies between the lower code's lower and the upper code's upper limit.
void fnb_Distance_InBand(ObjRef actor, std::int32_t* out, ObjRef other, std::int32_t lower, std::int32_t upper);
// Message 2 with parameter 571.
void fn_Alert_SetA(ObjRef actor, const MATH_Vector& point);

void fnb_ActorComm_InteractCheck(ObjRef actor, std::int32_t* out, const AI_Message& request);
// Whether the action is a combat turn (46 to 52 while the combat behaviour runs on track 2).
void fnb_Action_IsCombatTurn(ObjRef actor, std::int32_t* out, std::int32_t action);
// Actions 12 to 39 (A) and 42 and 48 (B).
void fnb_Action_InRangeA(ObjRef actor, std::int32_t* out, std::int32_t action);
void fnb_Action_InRangeB(ObjRef actor, std::int32_t* out, std::int32_t action);

} // namespace scripts::CrowMaster
