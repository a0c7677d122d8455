// The Assassin's copy of the enemies' manager membership: it joins the three managers with its target (it has
// no leave of its own).
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Assassin
{

void fn_CombatManager_JoinWithTarget(ObjRef actor);

} // namespace scripts::Assassin
