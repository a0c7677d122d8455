// The Silhouette's copies of the enemies' manager membership: joining and leaving the three managers and
// giving back an attack turn.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Silhouette
{

void fn_CombatManager_Toggle(ObjRef actor, std::int32_t join);
void fn_Fight_AttackDone(ObjRef actor, std::int32_t quick);

} // namespace scripts::Silhouette
