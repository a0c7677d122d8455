// stand-in: see gameinterfacemanager_timedisplay.h.
#include "scripts/enemies/coordination/gameinterfacemanager_timedisplay.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::GameInterfaceManager
{

void fn_SetTimePowerDisplay(ObjRef manager, std::int32_t mode)
{
    Talvan::LogStandIn("GameInterfaceManager::fn_SetTimePowerDisplay", manager, {static_cast<double>(mode)});
}

} // namespace scripts::GameInterfaceManager
