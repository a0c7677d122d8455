// stand-in: see talvan_framelater.h.
#include "scripts/player/talvan_framelater.h"

#include "scripts/kit/objref.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Talvan
{

// Each function here writes its own name and the actor to the call log and returns, with no other
// effect. The exception is fn_FrameUpkeepA, which logs first and then calls fn_ReadInput, so it
// has to run ahead of whatever uses that frame's input.
void fn_UpdateWeaponContacts(ObjRef actor)
{
    LogStandIn("fn_UpdateWeaponContacts", actor, {});
}

void fn_UpdateBodyModifiers(ObjRef actor)
{
    LogStandIn("fn_UpdateBodyModifiers", actor, {});
}

void fn_UpdateWeaponZones(ObjRef actor)
{
    LogStandIn("fn_UpdateWeaponZones", actor, {});
}

void fn_UpdateActionMessage(ObjRef actor)
{
    LogStandIn("fn_UpdateActionMessage", actor, {});
}

void fn_FrameUpkeepA(ObjRef actor)
{
    LogStandIn("fn_FrameUpkeepA", actor, {});
    fn_ReadInput(actor);
}

void fn_FrameUpkeepB(ObjRef actor)
{
    LogStandIn("fn_FrameUpkeepB", actor, {});
}

void fn_FrameUpkeepD(ObjRef actor)
{
    LogStandIn("fn_FrameUpkeepD", actor, {});
}

} // namespace scripts::Talvan
