// stand-in: see crowmaster_standins.h.
#include "scripts/enemies/crowmaster/crowmaster_standins.h"

#include "engine/ai/aimessages.h"
#include "platform/addr32.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::CrowMaster
{

void fn_Weapon_Drop(ObjRef actor)
{
    Talvan::LogStandIn("CrowMaster::fn_Weapon_Drop", actor, {});
}
void fn_Cinematic_FirstEffect(ObjRef actor, std::int32_t on)
{
    Talvan::LogStandIn("CrowMaster::fn_Cinematic_FirstEffect", actor, {static_cast<double>(on)});
}

void fn_Cinematic_SecondEffect(ObjRef actor, std::int32_t on)
{
    Talvan::LogStandIn("CrowMaster::fn_Cinematic_SecondEffect", actor, {static_cast<double>(on)});
}

void fn_Setup_Online(ObjRef actor)
{
    Talvan::LogStandIn("CrowMaster::fn_Setup_Online", actor, {});
}

void fn_Setup_Offline(ObjRef actor)
{
    Talvan::LogStandIn("CrowMaster::fn_Setup_Offline", actor, {});
}

void fn_Setup_Release(ObjRef actor)
{
    Talvan::LogStandIn("CrowMaster::fn_Setup_Release", actor, {});
}

void fn_Attack_SendHurt(ObjRef actor, ObjRef victim)
{
    Talvan::LogStandIn("CrowMaster::fn_Attack_SendHurt", actor, {static_cast<double>(victim)});
}

void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* request)
{
    Talvan::LogStandIn("CrowMaster::fnm_ActorComm_Interact", actor,
                       {static_cast<double>(request->id), static_cast<double>(request->sender)});
}

void fn_Clothing_Release(ObjRef crowMaster, ObjRef skirt)
{
    Talvan::LogStandIn("CrowMaster::fn_Clothing_Release", crowMaster, {static_cast<double>(skirt)});
}

void fn_RobeSmoke_Toggle(ObjRef actor, std::int32_t on)
{
    Talvan::LogStandIn("CrowMaster::fn_RobeSmoke_Toggle", actor, {static_cast<double>(on)});
}

void fn_Death_VisualStep(ObjRef actor, std::int32_t on)
{
    Talvan::LogStandIn("CrowMaster::fn_Death_VisualStep", actor, {static_cast<double>(on)});
}

void fni_ClassifyDirection(ObjRef actor, std::int32_t* out, const MATH_Vector& a, const MATH_Vector& b,
                           std::int32_t mode)
{
    Talvan::LogStandIn("CrowMaster::fni_ClassifyDirection", actor, {b.x, b.y, static_cast<double>(mode)});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("CrowMaster::fni_ClassifyDirection"));
}

} // namespace scripts::CrowMaster
