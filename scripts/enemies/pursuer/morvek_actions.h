// Morvek's and its tentacles' copies of the enemies' action procedures: Morvek's action history, forced
// action set (a plain change always restarts) and action change, the tentacle's action test and actor modes.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Morvek
{

void fn_ActionHistory_Push(ObjRef actor, std::int32_t action, std::int32_t force);
void fn_Action_Set(ObjRef actor, std::int32_t action, std::int32_t transition);
// The forced set between the leave hook (leaving 132 to 136 ends the wait for the action's end) and the
// enter hook (an attack is kept); the hook parameters are unused.
void fn_Action_Change(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a, std::int32_t b);

} // namespace scripts::Morvek

namespace scripts::Morvek_Tentacule
{

// The current action is 61 or 59, or the asked action lies in 52 to 57.
void fnb_Action_InSetRange(ObjRef actor, std::int32_t* out, std::int32_t action);
void fn_SetActorMode(ObjRef actor, std::int32_t mode);

} // namespace scripts::Morvek_Tentacule
