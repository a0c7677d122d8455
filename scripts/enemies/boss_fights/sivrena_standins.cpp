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

} // namespace scripts::Sivrena
