// The Silhouette's answers to the combat manager (spawner, weapon given, aim), its two alerts, the end of its
// slide, its interaction acceptance and action tests, the reset of its attack's victims, its guard word's
// expiry and advance and its blocked-way test.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Silhouette
{

void fn_Setup_Actor_Spawner(ObjRef actor, ObjRef spawner);
void fn_Reference_Add(ObjRef actor, ObjRef object);
void fnv_GetAimVector(ObjRef actor, MATH_Vector* out);
// Messages 2 with parameters 571 (A) and 570 (B).
void fn_Alert_SetA(ObjRef actor, const MATH_Vector& point);
void fn_Alert_SetB(ObjRef actor, const MATH_Vector& point);
void fn_Reaction_Slide_Stop(ObjRef actor);

void fnb_ActorComm_InteractCheck(ObjRef actor, std::int32_t* out, const AI_Message& request);
// Actions 41 to 46 (A) and 51 and 52 (B).
void fnb_Action_InRangeA(ObjRef actor, std::int32_t* out, std::int32_t action);
void fnb_Action_InRangeB(ObjRef actor, std::int32_t* out, std::int32_t action);
void fn_Attack_ClearHits(ObjRef actor);

// Whether every bit of the mask is set in the hurt test word.
void fnb_HurtFlags_Test(ObjRef actor, std::int32_t* out, std::int32_t mask);
void fn_Reactions_Expire(ObjRef actor);
// The guard word's next value for the event (4 a hit, the others the guard's own events); the guard timer
// restarts at 3 s.
void fn_Guard_Update(ObjRef actor, std::int32_t event);
void fn_Navigation_CheckBlocked(ObjRef actor);

} // namespace scripts::Silhouette
