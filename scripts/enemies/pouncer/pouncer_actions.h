// The Pouncer's copy of the enemies' return to the main behaviour.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Pouncer
{

// The kit's initial action back while a linked action's source is kept, the model's step, then track 2
// runs Pouncer::bhv_Fight.
void fn_Behaviour_Resume(ObjRef actor);

} // namespace scripts::Pouncer
