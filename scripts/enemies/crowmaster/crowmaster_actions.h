// The CrowMaster's copies of the enemies' action procedures: the action history, the forced action set
// (a plain change always restarts), its two action sets and the actor modes.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

void fn_ActionHistory_Push(ObjRef actor, std::int32_t action, std::int32_t force);
void fn_Action_Set(ObjRef actor, std::int32_t action, std::int32_t transition);
// The current action is 50 or 96.
void fnb_Action_InSetA(ObjRef actor, std::int32_t* out);
// The current action is 51 or 97.
void fnb_Action_InSetB(ObjRef actor, std::int32_t* out);
void fn_SetActorMode(ObjRef actor, std::int32_t mode);

} // namespace scripts::CrowMaster
