// stand-in: see morvek_standins.h.
#include "scripts/enemies/pursuer/morvek_standins.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Morvek
{

void fn_Action_Change(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a,
                      std::int32_t b)
{
    Talvan::LogStandIn("Morvek::fn_Action_Change", actor,
                       {static_cast<double>(action), static_cast<double>(transition), static_cast<double>(a),
                        static_cast<double>(b)});
}

void fn_Behaviour_Switch(ObjRef actor, std::uint32_t function)
{
    Talvan::LogStandIn("Morvek::fn_Behaviour_Switch", actor, {static_cast<double>(function)});
}

} // namespace scripts::Morvek
