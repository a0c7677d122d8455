// stand-in: see global.h.
#include "scripts/camera/global.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Global
{

void fn_RelayIO(ObjRef manager, ObjRef target, std::int32_t value)
{
    Talvan::LogStandIn("Global::fn_RelayIO", manager, {static_cast<double>(target), static_cast<double>(value)});
}

void fn_ShowTimeAttackResults(ObjRef global)
{
    Talvan::LogStandIn("Global::fn_ShowTimeAttackResults", global, {});
}

void fn_ApplyWorldSettings(ObjRef global, std::int32_t worldKey)
{
    Talvan::LogStandIn("Global::fn_ApplyWorldSettings", global, {static_cast<double>(worldKey)});
}

void fn_RaiseThreshold(ObjRef global, float value)
{
    Talvan::LogStandIn("Global::fn_RaiseThreshold", global, {value});
}

} // namespace scripts::Global
