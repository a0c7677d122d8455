// stand-in: see enemies_probe.h.
#include "scripts/enemies/coordination/enemies_probe.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Enemies
{

void fnf_GetProbeDistance(ObjRef actor, float* out)
{
    Talvan::LogStandIn("Enemies::fnf_GetProbeDistance", actor, {});
    *out = static_cast<float>(Talvan::StandInAnswer("Enemies::fnf_GetProbeDistance", -1.0));
}

} // namespace scripts::Enemies
