// The boss's answers to the combat manager (spawner, weapon given, attack grant, aim, target), its two
// alerts, the end of its slide, its interaction acceptance and behaviour and action tests, the reset of its
// attack's victims, the expiry of its guard word and its blocked-way test.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Sivrena
{

void fn_Setup_Actor_Spawner(ObjRef actor, ObjRef spawner);
void fn_Reference_Add(ObjRef actor, ObjRef object);
void fni_CanPerformAttack(ObjRef actor, std::int32_t* out);
void fnv_GetAimVector(ObjRef actor, MATH_Vector* out);
void fno_FindTarget(ObjRef actor, ObjRef* out);
// Messages 2 with parameters 571 (A) and 570 (B).
void fn_Alert_SetA(ObjRef actor, const MATH_Vector& point);
void fn_Alert_SetB(ObjRef actor, const MATH_Vector& point);
void fn_Reaction_Slide_Stop(ObjRef actor);

void fnb_ActorComm_InteractCheck(ObjRef actor, std::int32_t* out, const AI_Message& request);
void fnb_Bhv_IsFight(ObjRef actor, std::int32_t* out);
// Actions 37 to 66 (A) and 4 to 17 (B).
void fnb_Action_InRangeA(ObjRef actor, std::int32_t* out, std::int32_t action);
void fnb_Action_InRangeB(ObjRef actor, std::int32_t* out, std::int32_t action);
void fn_Attack_ClearHits(ObjRef actor);

// Whether every bit of the mask is set in the guard word.
void fnb_Guard_HasAll(ObjRef actor, std::int32_t* out, std::int32_t mask);
void fn_Reactions_Expire(ObjRef actor);
void fn_Navigation_CheckBlocked(ObjRef actor);

} // namespace scripts::Sivrena
