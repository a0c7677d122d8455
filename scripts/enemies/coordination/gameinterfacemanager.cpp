// stand-in: see gameinterfacemanager.h.
#include "scripts/enemies/coordination/gameinterfacemanager.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::GameInterfaceManager
{

void fn_Deactivated(ObjRef manager)
{
    Talvan::LogStandIn("GameInterfaceManager::fn_Deactivated", manager, {});
}

} // namespace scripts::GameInterfaceManager
