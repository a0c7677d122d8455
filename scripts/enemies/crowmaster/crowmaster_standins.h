// stand-in: the CrowMaster's information answers and its weapon drop are not built yet. Each logs its call
// in the player stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

// The combat manager's information by flag: the actor mode (0x80) from its mode row, 0 for the rest.
void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t flag);
// The carried weapon let go.
void fn_Weapon_Drop(ObjRef actor);

} // namespace scripts::CrowMaster
