// The boss model's copies of the enemies' action procedures: the action history, the action set (the
// history written after the change, the head given a new action), the change between its hooks and the
// behaviour switch.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;

namespace scripts::Sivrena
{

void fn_ActionHistory_Push(ObjRef actor, std::int32_t action, std::int32_t force);
void fn_Action_Set(ObjRef actor, std::int32_t action, std::int32_t transition);
void fn_Action_Change(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a, std::int32_t b);
void fn_Behaviour_Switch(ObjRef actor, AI_Function* function);

} // namespace scripts::Sivrena
