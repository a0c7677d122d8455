// stand-in: see crowmaster.h.
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::CrowMaster
{

// Passes both references to the call log, the object as a double because the argument list takes
// numbers.
void fn_Reference_RemoveFromActor(ObjRef crowMaster, ObjRef object)
{
    Talvan::LogStandIn("CrowMaster::fn_Reference_RemoveFromActor", crowMaster, {static_cast<double>(object)});
}

// Logs in the same way, with the skirt as the argument.
void fn_Clothing_Release(ObjRef crowMaster, ObjRef skirt)
{
    Talvan::LogStandIn("CrowMaster::fn_Clothing_Release", crowMaster, {static_cast<double>(skirt)});
}

} // namespace scripts::CrowMaster
