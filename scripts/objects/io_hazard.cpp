// stand-in: see io_hazard.h.
#include "scripts/objects/io_hazard.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::IO_Hazard
{

void fn_BuildHurtMessage(ObjRef hazard, AI_Message* out, ObjRef actor)
{
    Talvan::LogStandIn("IO_Hazard::fn_BuildHurtMessage", hazard, {static_cast<double>(actor)});
    AI_Msg_Reset(out);
    out->sender = hazard;
    out->id = 1;
}

} // namespace scripts::IO_Hazard
