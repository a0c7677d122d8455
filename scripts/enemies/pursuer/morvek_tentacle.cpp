/*
 * Records the activation a trigger asks of a tentacle, with the trigger's reference and the number
 * as doubles.
 */
#include "scripts/enemies/pursuer/morvek_tentacle.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Morvek
{

void fn_MSG_TentaculeActivation(ObjRef tentacle, ObjRef trigger, std::int32_t number)
{
    Talvan::LogStandIn("Morvek::fn_MSG_TentaculeActivation", tentacle,
                       {static_cast<double>(trigger), static_cast<double>(number)});
}

} // namespace scripts::Morvek
