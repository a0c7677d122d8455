// stand-in: the Silhouette's own procedures that its copies of the common procedures call are not built yet.
// Each logs its call in the player stand-ins' log (talvan_calllog.h) while a test records; a question
// answers what the test set (0 by default).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;
struct AI_Message;

namespace scripts::Silhouette
{

void fn_Action_OnLeave(ObjRef actor, std::int32_t action, std::int32_t a, std::int32_t b);
void fn_Action_OnEnter(ObjRef actor, std::int32_t action, std::int32_t a, std::int32_t b);
void fn_Behaviour_OnSwitch(ObjRef actor, AI_Function* function);
void fn_Setup_Online(ObjRef actor);
void fn_Setup_Offline(ObjRef actor);
void fn_Setup_Reactivate(ObjRef actor);
void fn_Setup_Release(ObjRef actor);
void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t flag);
void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* request);
// The squared reach of the attack action.
void fnf_GetAttackRange(ObjRef actor, float* out, std::int32_t action);
// The action back to its initial one while a cinematic lends it.
void fn_Appear_RestoreInitAction(ObjRef actor);
// The first zone mask: the bits set and cleared.
void fn_ZoneA_Change(ObjRef actor, std::int32_t set, std::int32_t clear);
// Option (1, 3, on) of the pelvis's type-28 modifier.
void fn_Body_SetType28Option(ObjRef actor, std::int32_t on);
// The on/off state of the shape channels copied from the partner to the object.
void fn_ShapeChannels_CopyUpdate(ObjRef actor, ObjRef partner, ObjRef object, std::int32_t options);
// Whether mi_ActorFlags holds the mask's bits.
void fnb_ActorFlags_Test(ObjRef actor, std::int32_t* out, std::int32_t mask);

} // namespace scripts::Silhouette
