// The Pouncer's copy of the enemies' manager membership: it joins the three managers with its target (it has
// no leave of its own) and gives back its attack turn (bit 0x10000 of its flags).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Pouncer
{

void fn_CombatManager_JoinWithTarget(ObjRef actor);
void fn_Fight_AttackDone(ObjRef actor, std::int32_t quick);

} // namespace scripts::Pouncer
