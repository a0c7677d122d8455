// stand-in: life, Ash, the block words and the time powers of the player's later parts are not built yet. Each
// logs its arguments (see talvan_calllog.h); the Ash maximum follows the upgrade level, as the restoring of
// the stats needs it, and a life change keeps the life within 0 and the maximum, as the hurts need it.
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_calllog.h"
#include "scripts/player/talvan_vars.h"

#include <algorithm>

namespace scripts::Talvan
{

void fn_RestoreLife(ObjRef actor)
{
    LogStandIn("fn_RestoreLife", actor, {});
}

void fn_RaiseMaxLife(ObjRef actor)
{
    LogStandIn("fn_RaiseMaxLife", actor, {});
}

void fn_RefillPower(ObjRef actor)
{
    LogStandIn("fn_RefillPower", actor, {});
}

void fn_StopTimeEffectsForHurt(ObjRef actor)
{
    LogStandIn("fn_StopTimeEffectsForHurt", actor, {});
}

void fn_StopTimeEffectsForEvent(ObjRef actor)
{
    LogStandIn("fn_StopTimeEffectsForEvent", actor, {});
}

void fn_ChangeLife(ObjRef actor, std::int32_t amount)
{
    LogStandIn("fn_ChangeLife", actor, {static_cast<double>(amount)});
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    const std::int32_t life = Get(instance, mi_Life) + amount;
    Set(instance, mi_Life, amount >= 0 ? std::min(life, Get(instance, mi_LifeMax)) : std::max(life, 0));
}

void fn_SetSavedWord(ObjRef actor, ObjRef object, std::int32_t value)
{
    LogStandIn("fn_SetSavedWord", actor, {static_cast<double>(object), static_cast<double>(value)});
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
