// stand-in: see freezones.h.
#include "scripts/enemies/coordination/freezones.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Enemies_FightManager
{

void fn_FreeZone_Clear(ObjRef manager, std::int32_t zoneId)
{
    Talvan::LogStandIn("Enemies_FightManager::fn_FreeZone_Clear", manager, {static_cast<double>(zoneId)});
}

void fn_FreeZones_Update(ObjRef manager)
{
    Talvan::LogStandIn("Enemies_FightManager::fn_FreeZones_Update", manager, {});
}

} // namespace scripts::Enemies_FightManager
