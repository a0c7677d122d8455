// stand-in: the CrowMaster's action tests, actor-mode entries, hit, actor-info answer and interactions are
// not built yet. Each logs its call in the player stand-ins' log (talvan_calllog.h) while a test records; a
// question answers what the test set (0 by default).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;
struct AI_Message;

namespace scripts::CrowMaster
{

// Whether the action is a combat turn (46 to 52 while the combat behaviour runs on track 2).
void fnb_Action_IsCombatTurn(ObjRef actor, std::int32_t* out, std::int32_t action);

void fn_Setup_Init(ObjRef actor);
void fn_Setup_Online(ObjRef actor);
void fn_Setup_Offline(ObjRef actor);
void fn_Setup_Release(ObjRef actor);
void fn_Attack_SendHurt(ObjRef actor, ObjRef victim);
void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t flag);
void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* request);

} // namespace scripts::CrowMaster
