// stand-in: the fight manager's free zones are not built yet; the manager's two calls change nothing and
// go to the player stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Enemies_FightManager
{

// Removes the free zone of the id; -1 removes them all.
void fn_FreeZone_Clear(ObjRef manager, std::int32_t zoneId);
void fn_FreeZones_Update(ObjRef manager);

} // namespace scripts::Enemies_FightManager
