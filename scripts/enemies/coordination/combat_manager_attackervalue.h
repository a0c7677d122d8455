// stand-in: the combat manager's value per attacker and target is not built yet. Setting it logs its call
// in the player stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Combat_Manager
{

void fn_Attacker_SetValue(ObjRef manager, ObjRef attacker, ObjRef target, std::int32_t value);

} // namespace scripts::Combat_Manager
