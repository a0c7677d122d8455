// stand-in: see fn_Deactivated in gameinterfacemanager.h.
#include "scripts/enemies/coordination/gameinterfacemanager.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::GameInterfaceManager
{

void fn_Deactivated(ObjRef manager)
{
    Talvan::LogStandIn("GameInterfaceManager::fn_Deactivated", manager, {});
}

void fn_Activated(ObjRef manager)
{
    Talvan::LogStandIn("GameInterfaceManager::fn_Activated", manager, {});
}

} // namespace scripts::GameInterfaceManager
