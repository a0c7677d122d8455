// stand-in: see enemies_fxcarrier.h.
#include "scripts/enemies/brute/enemies_fxcarrier.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Enemies_FXCarrier
{

void fn_Detach(ObjRef carrier)
{
    Talvan::LogStandIn("Enemies_FXCarrier::fn_Detach", carrier, {});
}

void fn_Reference_Remove(ObjRef carrier, ObjRef object)
{
    Talvan::LogStandIn("Enemies_FXCarrier::fn_Reference_Remove", carrier, {static_cast<double>(object)});
}

} // namespace scripts::Enemies_FXCarrier
