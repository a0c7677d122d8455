// stand-in: the CrowMaster's action tests are not built yet. Each logs its call in the player stand-ins'
// log (talvan_calllog.h) while a test records and answers 0.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

// Whether the action is a combat turn (46 to 52 while the combat behaviour runs on track 2).
void fnb_Action_IsCombatTurn(ObjRef actor, std::int32_t* out, std::int32_t action);

} // namespace scripts::CrowMaster
