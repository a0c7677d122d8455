// stand-in: see enemies_weaponchannel.h.
#include "scripts/enemies/coordination/enemies_weaponchannel.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Enemies
{

void fn_Weapon_SetChannel(ObjRef weapon, std::int32_t channel)
{
    // The log takes its numbers as doubles; a 32-bit channel converts to one without losing any
    // digits.
    Talvan::LogStandIn("Enemies::fn_Weapon_SetChannel", weapon, {static_cast<double>(channel)});
}

} // namespace scripts::Enemies
