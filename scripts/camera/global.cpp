// stand-in: see global.h.
#include "scripts/camera/global.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Global
{

void fn_ShowTimeAttackResults(ObjRef global)
{
    Talvan::LogStandIn("Global::fn_ShowTimeAttackResults", global, {});
}

void fni_IsCounterOn(ObjRef global, std::int32_t* out)
{
    Talvan::LogStandIn("Global::fni_IsCounterOn", global, {});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Global::fni_IsCounterOn"));
}

void fn_AddToCounter(ObjRef global, std::int32_t units)
{
    Talvan::LogStandIn("Global::fn_AddToCounter", global, {static_cast<double>(units)});
}

} // namespace scripts::Global
