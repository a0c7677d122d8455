// stand-in: the CrowMaster's action tests, actor-mode entries, hit, actor-info answer, interactions,
// cinematic restore, robe smoke, death visual and direction class are not built yet. Each logs its call in
// the player stand-ins' log (talvan_calllog.h) while a test records; a question answers what the test set
// (0 by default).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;
struct AI_Message;

namespace scripts::CrowMaster
{

// Whether the action is a combat turn (46 to 52 while the combat behaviour runs on track 2).
void fnb_Action_IsCombatTurn(ObjRef actor, std::int32_t* out, std::int32_t action);
// The action back to its initial one while a cinematic lends it.
void fn_Cinematic_RestoreInit(ObjRef actor);
// The robe smoke moved to the pelvis and shown (on), or hidden.
void fn_RobeSmoke_Toggle(ObjRef actor, std::int32_t on);
// Option (1, 3, on) of the type-28 modifier of the pelvis and of each cloth object.
void fn_Death_VisualStep(ObjRef actor, std::int32_t on);
// The class of b against a (0 to 4; 2 behind).
void fni_ClassifyDirection(ObjRef actor, std::int32_t* out, const MATH_Vector& a, const MATH_Vector& b,
                           std::int32_t mode);

void fn_Setup_Init(ObjRef actor);
void fn_Setup_Online(ObjRef actor);
void fn_Setup_Offline(ObjRef actor);
void fn_Setup_Release(ObjRef actor);
void fn_Attack_SendHurt(ObjRef actor, ObjRef victim);
void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t flag);
void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* request);

} // namespace scripts::CrowMaster
