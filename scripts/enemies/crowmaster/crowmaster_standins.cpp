// stand-in: see crowmaster_standins.h.
#include "scripts/enemies/crowmaster/crowmaster_standins.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::CrowMaster
{

// Changes nothing on the actor here: the call is only handed to the log, with `on` as a double.
void fn_Cinematic_FirstEffect(ObjRef actor, std::int32_t on)
{
    Talvan::LogStandIn("CrowMaster::fn_Cinematic_FirstEffect", actor, {static_cast<double>(on)});
}

// Logged like the first effect, under its own name.
void fn_Cinematic_SecondEffect(ObjRef actor, std::int32_t on)
{
    Talvan::LogStandIn("CrowMaster::fn_Cinematic_SecondEffect", actor, {static_cast<double>(on)});
}

} // namespace scripts::CrowMaster
