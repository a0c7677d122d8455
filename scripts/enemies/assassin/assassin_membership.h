// The Assassin's copy of the enemies' manager membership: it joins the three managers with its target (it has
// no leave of its own), and its attack toggle, which holds no grant.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Assassin
{

void fn_CombatManager_JoinWithTarget(ObjRef actor);
void fn_ActorInfo_ToggleAttack(ObjRef actor, std::int32_t value);

} // namespace scripts::Assassin
