// The Assassin's copy of the enemies' return to the main behaviour.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Assassin
{

// The kit's initial action back while a linked action's source is kept, the model's step, then track 2
// runs Assassin::bhv_WallStart.
void fn_Behaviour_Resume(ObjRef actor);

} // namespace scripts::Assassin
