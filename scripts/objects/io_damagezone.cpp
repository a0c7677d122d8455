// stand-in: see io_damagezone.h.
#include "scripts/objects/io_damagezone.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::IO_DamageZone
{

void fn_IsSpared(ObjRef zone, std::int32_t* out, ObjRef actor)
{
    Talvan::LogStandIn("IO_DamageZone::fn_IsSpared", zone, {static_cast<double>(actor)});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("IO_DamageZone::fn_IsSpared"));
}

} // namespace scripts::IO_DamageZone
