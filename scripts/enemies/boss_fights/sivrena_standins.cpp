// stand-in: see sivrena_standins.h.
#include "scripts/enemies/boss_fights/sivrena_standins.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Sivrena
{

void fnb_Navigation_BlockedAhead(ObjRef actor, std::int32_t* out, std::int32_t which)
{
    Talvan::LogStandIn("Sivrena::fnb_Navigation_BlockedAhead", actor, {static_cast<double>(which)});
    *out = 0;
}

void fnf_Attack_GetRange(ObjRef actor, float* out, std::int32_t action)
{
    Talvan::LogStandIn("Sivrena::fnf_Attack_GetRange", actor, {static_cast<double>(action)});
    *out = static_cast<float>(Talvan::StandInAnswer("Sivrena::fnf_Attack_GetRange"));
}

} // namespace scripts::Sivrena
