// stand-in: the boss model's own procedures are not built yet. Each logs its call in the player stand-ins'
// log (talvan_calllog.h) while a test records; a question answers what the test set (0 by default).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;
struct AI_Message;

namespace scripts::Sivrena
{

// Whether the cell ahead of the sampled position (which 1: the front) and its two neighbours are all taken.
void fnb_Navigation_BlockedAhead(ObjRef actor, std::int32_t* out, std::int32_t which);
// Whether the target is within the boss's attack reach: what a test set (0 otherwise).
void fnb_Target_WithinReach(ObjRef actor, std::int32_t* out, ObjRef target, std::int32_t useReach,
                            std::int32_t addExtra);
// Whether the set-up flag is set.
void fnb_SetupFlag(ObjRef actor, std::int32_t* out, std::int32_t flag);
// The boss's mode changes (nothing when it already has it).
void fn_Mode_Set(ObjRef actor, std::int32_t mode);
// The squared reach of the attack action.
void fnf_Attack_GetRange(ObjRef actor, float* out, std::int32_t action);

void fn_Head_RandomAction(ObjRef actor);
void fn_Action_OnLeave(ObjRef actor, std::int32_t action, std::int32_t a, std::int32_t b);
void fn_Action_OnEnter(ObjRef actor, std::int32_t action, std::int32_t a, std::int32_t b);
void fn_Behaviour_OnLeave(ObjRef actor, AI_Function* function);
void fn_Behaviour_ReportMode(ObjRef actor, AI_Function* function);
void fn_Attack_SendHurt(ObjRef actor, ObjRef victim);
void fni_Attack_CountRest(ObjRef actor, std::int32_t action);
void fn_Spawned_Attach(ObjRef actor, ObjRef object);
void fn_Guard_Update(ObjRef actor, std::int32_t event);
void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t flag);
void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* request);
void fn_Spawner_Leave(ObjRef actor);
void fn_Setup_HP(ObjRef actor);
void fn_Attack_Setup(ObjRef actor);
void fn_Relay_Setup(ObjRef actor);
void fn_Music_Setup(ObjRef actor);

} // namespace scripts::Sivrena
