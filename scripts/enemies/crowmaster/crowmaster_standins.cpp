// stand-in: see crowmaster_standins.h.
#include "scripts/enemies/crowmaster/crowmaster_standins.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::CrowMaster
{

void fnb_Action_IsCombatTurn(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    Talvan::LogStandIn("CrowMaster::fnb_Action_IsCombatTurn", actor, {static_cast<double>(action)});
    *out = 0;
}

} // namespace scripts::CrowMaster
