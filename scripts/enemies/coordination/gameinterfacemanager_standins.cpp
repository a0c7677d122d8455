// stand-in: see gameinterfacemanager.h.
#include "scripts/enemies/coordination/gameinterfacemanager.h"

#include "scripts/player/talvan_calllog.h"

#include <algorithm>

namespace scripts::GameInterfaceManager
{

void fn_UpdateFade(ObjRef manager)
{
    Talvan::LogStandIn("GameInterfaceManager::fn_UpdateFade", manager, {});
}

void fn_Refresh(ObjRef manager, std::int32_t full)
{
    Talvan::LogStandIn("GameInterfaceManager::fn_Refresh", manager, {static_cast<double>(full)});
}

// Clamps at the target, so a step cannot overshoot: from 0.9 towards 1.0 by 0.25 gives 1.0. Equal
// values take the second branch, which returns the target for a step of 0 or more.
void fn_StepTowards(ObjRef, float* out, float from, float target, float step)
{
    *out = from < target ? std::min(from + step, target) : std::max(from - step, target);
}

} // namespace scripts::GameInterfaceManager
