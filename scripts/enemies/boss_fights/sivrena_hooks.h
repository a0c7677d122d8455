// The boss model's action hooks, called around every action change: the state, the track-2 behaviour
// and the side effects of the action left and of the action entered; and the list of its tornadoes.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Instance;

namespace scripts::Sivrena
{

// keepState 0 puts the state back as it was when the hook started (its side effects stay);
// switchBehaviour 1 switches track 2 to the behaviour the hook chose.
void fn_Action_OnLeave(ObjRef actor, std::int32_t action, std::int32_t keepState, std::int32_t switchBehaviour);
void fn_Action_OnEnter(ObjRef actor, std::int32_t action, std::int32_t keepState, std::int32_t switchBehaviour);

// Whether the flag of the boss's deadly duel is set for its kind and fight.
bool DeadlyDuelDue(const AI_Instance* self);

// At most four live tornadoes are recorded; a fifth is reported and left unrecorded.
void fn_Tornado_Add(ObjRef actor, ObjRef tornado);
void fn_Tornado_Remove(ObjRef actor, ObjRef tornado);

} // namespace scripts::Sivrena
