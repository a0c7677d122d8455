// stand-in: see gameinterfacemanager.h.
#include "scripts/enemies/coordination/gameinterfacemanager.h"

#include "scripts/player/talvan_calllog.h"

#include <algorithm>

namespace scripts::GameInterfaceManager
{

void fn_Deactivated(ObjRef manager)
{
    Talvan::LogStandIn("GameInterfaceManager::fn_Deactivated", manager, {});
}

void fn_OnUpgradeEvent(ObjRef manager, std::int32_t event)
{
    Talvan::LogStandIn("GameInterfaceManager::fn_OnUpgradeEvent", manager, {static_cast<double>(event)});
}

void fn_StepTowards(ObjRef, float* out, float from, float target, float step)
{
    *out = from < target ? std::min(from + step, target) : std::max(from - step, target);
}

} // namespace scripts::GameInterfaceManager
