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

void fn_Reset_Variables(ObjRef actor)
{
    Talvan::LogStandIn("Morvek::fn_Reset_Variables", actor, {});
}

void fn_FX_Flash_Start(ObjRef actor)
{
    Talvan::LogStandIn("Morvek::fn_FX_Flash_Start", actor, {});
}

void fn_FX_Flash_Update(ObjRef actor)
{
    Talvan::LogStandIn("Morvek::fn_FX_Flash_Update", actor, {});
}

} // namespace scripts::Morvek

namespace scripts::Morvek_Tentacule
{

void fn_Zone_Toggle(ObjRef tentacle, std::int32_t index)
{
    Talvan::LogStandIn("Morvek_Tentacule::fn_Zone_Toggle", tentacle, {static_cast<double>(index)});
}

} // namespace scripts::Morvek_Tentacule
