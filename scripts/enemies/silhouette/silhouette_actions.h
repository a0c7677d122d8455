// The Silhouette's copies of the enemies' action procedures: the action history, the action set (the
// history written before a plain change, not for a transition), the change between its hooks, the
// behaviour switch and the actor modes.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;

namespace scripts::Silhouette
{

void fn_ActionHistory_Push(ObjRef actor, std::int32_t action, std::int32_t force);
void fn_Action_Set(ObjRef actor, std::int32_t action, std::int32_t transition);
void fn_Action_Change(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a, std::int32_t b);
void fn_Behaviour_Switch(ObjRef actor, AI_Function* function);
void fn_SetActorMode(ObjRef actor, std::int32_t mode);

} // namespace scripts::Silhouette
