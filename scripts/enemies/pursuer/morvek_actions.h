// Morvek's and its tentacles' copies of the enemies' action procedures: Morvek's action history and forced
// action set (a plain change always restarts), the tentacle's action test and actor modes.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Morvek
{

void fn_ActionHistory_Push(ObjRef actor, std::int32_t action, std::int32_t force);
void fn_Action_Set(ObjRef actor, std::int32_t action, std::int32_t transition);

} // namespace scripts::Morvek

namespace scripts::Morvek_Tentacule
{

// The current action is 61 or 59, or the asked action lies in 52 to 57.
void fnb_Action_InSetRange(ObjRef actor, std::int32_t* out, std::int32_t action);
void fn_SetActorMode(ObjRef actor, std::int32_t mode);

} // namespace scripts::Morvek_Tentacule
