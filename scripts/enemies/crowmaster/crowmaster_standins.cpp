// stand-in: see crowmaster_standins.h.
#include "scripts/enemies/crowmaster/crowmaster_standins.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::CrowMaster
{

void fn_Cinematic_FirstEffect(ObjRef actor, std::int32_t on)
{
    Talvan::LogStandIn("CrowMaster::fn_Cinematic_FirstEffect", actor, {static_cast<double>(on)});
}

void fn_Cinematic_SecondEffect(ObjRef actor, std::int32_t on)
{
    Talvan::LogStandIn("CrowMaster::fn_Cinematic_SecondEffect", actor, {static_cast<double>(on)});
}

void fni_ClassifyDirection(ObjRef actor, std::int32_t* out, const MATH_Vector& a, const MATH_Vector& b,
                           std::int32_t mode)
{
    Talvan::LogStandIn("CrowMaster::fni_ClassifyDirection", actor, {b.x, b.y, static_cast<double>(mode)});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("CrowMaster::fni_ClassifyDirection"));
}

} // namespace scripts::CrowMaster
