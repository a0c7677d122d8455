// The Pouncer's fight: the decision taken each time an action ends (leave, wait, jump on the target's
// back, strike, step around it) and the dodge hops between decisions.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Pouncer
{

int bhv_Fight();
int bhv_Dodge();

// A step forward or back, a side step towards a free side, or a wait; then a dialog line.
void fn_ChooseMove(ObjRef pouncer);
// A dodge when the target is near and the action may be interrupted: at its due time when timed dodges
// are allowed, else by chance when the target comes at the actor and the combat manager lets it.
void fni_CheckDodge(ObjRef pouncer, std::int32_t* out, std::int32_t timedAllowed);
// A leap over the target, else a hop to the right, left or back onto free cells; 0 when none is free.
void fni_TryDodge(ObjRef pouncer, std::int32_t* out);

} // namespace scripts::Pouncer
