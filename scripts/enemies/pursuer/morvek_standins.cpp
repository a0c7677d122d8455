// stand-in: see morvek_standins.h.
#include "scripts/enemies/pursuer/morvek_standins.h"

#include "engine/ai/aimessages.h"
#include "platform/addr32.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Morvek
{

// The log takes its values as doubles; a double holds each 32-bit integer exactly, so a test can
// compare the logged numbers for equality.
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

// The victim's reference is logged as a number, not resolved to an object.
void fn_Hit_Send(ObjRef actor, ObjRef victim)
{
    Talvan::LogStandIn("Morvek::fn_Hit_Send", actor, {static_cast<double>(victim)});
}

// Logs the request's id and sender. The request is read without a test, so it must not be null;
// out is not written and keeps what the caller put there.
void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* request)
{
    Talvan::LogStandIn("Morvek::fnm_ActorComm_Interact", actor,
                       {static_cast<double>(request->id), static_cast<double>(request->sender)});
}

} // namespace scripts::Morvek

namespace scripts::Morvek_Tentacule
{

// The label carries the namespace because Morvek's own hit is logged under the same function name.
void fn_Hit_Send(ObjRef actor, ObjRef victim)
{
    Talvan::LogStandIn("Morvek_Tentacule::fn_Hit_Send", actor, {static_cast<double>(victim)});
}

void fn_Setup_Online(ObjRef actor)
{
    Talvan::LogStandIn("Morvek_Tentacule::fn_Setup_Online", actor, {});
}

void fn_Deactivate(ObjRef actor)
{
    Talvan::LogStandIn("Morvek_Tentacule::fn_Deactivate", actor, {});
}

void fn_Destroy(ObjRef actor)
{
    Talvan::LogStandIn("Morvek_Tentacule::fn_Destroy", actor, {});
}

} // namespace scripts::Morvek_Tentacule
