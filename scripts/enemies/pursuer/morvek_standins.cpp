// stand-in: see morvek_standins.h.
#include "scripts/enemies/pursuer/morvek_standins.h"

#include "engine/ai/aimessages.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Morvek
{

void fnm_ActorComm_Interact(ObjRef actor, AI_Message*, AI_Message* request)
{
    Talvan::LogStandIn("Morvek::fnm_ActorComm_Interact", actor,
                       {static_cast<double>(request->id), static_cast<double>(request->sender)});
}

} // namespace scripts::Morvek
