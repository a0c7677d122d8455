// stand-in: Ash and the time powers of the player's later parts are not built yet. Each logs its arguments
// (see talvan_calllog.h); the Ash maximum follows the upgrade level, as the restoring of the stats needs it.
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_calllog.h"
#include "scripts/player/talvan_vars.h"

#include <algorithm>

namespace scripts::Talvan
{

void fn_RefillPower(ObjRef actor)
{
    LogStandIn("fn_RefillPower", actor, {});
}

void fn_EmptyPower(ObjRef actor)
{
    LogStandIn("fn_EmptyPower", actor, {});
}

void fn_StopTimeEffectsForHurt(ObjRef actor)
{
    LogStandIn("fn_StopTimeEffectsForHurt", actor, {});
}

void fn_StopTimeEffectsForEvent(ObjRef actor)
{
    LogStandIn("fn_StopTimeEffectsForEvent", actor, {});
}

void fn_UpdatePowerMax(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const std::int32_t level = Get(instance, mi_UpgradeLevel);
    const std::int32_t maximum = level >= 8 ? 6 : level >= 6 ? 5 : level >= 4 ? 4 : 3;
    Set(instance, mi_PowerMax, maximum);
}

} // namespace scripts::Talvan
