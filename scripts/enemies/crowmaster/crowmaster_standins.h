// stand-in: the CrowMaster's action tests, online, offline and release set-ups, hit, interactions, skirt
// release, pelvis set-up and death announcement are not built yet. Each logs its call in the player
// stand-ins' log (talvan_calllog.h) while a test records; a question answers what the test set (0 by
// default).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;
struct AI_Message;

namespace scripts::CrowMaster
{

// Whether the action is a combat turn (46 to 52 while the combat behaviour runs on track 2).
void fnb_Action_IsCombatTurn(ObjRef actor, std::int32_t* out, std::int32_t action);

void fn_Setup_Online(ObjRef actor);
void fn_Setup_Offline(ObjRef actor);
void fn_Setup_Release(ObjRef actor);
void fn_Attack_SendHurt(ObjRef actor, ObjRef victim);
void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* request);
// The skirt forgotten when it is the CrowMaster's own.
void fn_Clothing_Release(ObjRef crowMaster, ObjRef skirt);
void fn_Setup_Pelvis(ObjRef actor);
void fn_Death_Start(ObjRef actor);

} // namespace scripts::CrowMaster
