// The CrowMaster's copies of the enemies' manager membership: joining and leaving the three managers,
// giving back an attack turn, and the cry for help that engages a target.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

void fn_CombatManager_Toggle(ObjRef actor, std::int32_t join);
void fn_Fight_AttackDone(ObjRef actor, std::int32_t quick);
void fn_CryForHelp_AddZone(ObjRef actor, ObjRef target);

} // namespace scripts::CrowMaster
