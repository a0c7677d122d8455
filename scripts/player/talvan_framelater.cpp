// stand-in: see talvan_framelater.h.
#include "scripts/player/talvan_framelater.h"

#include "scripts/player/talvan.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Talvan
{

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

void fn_FrameUpkeepC(ObjRef actor)
{
    LogStandIn("fn_FrameUpkeepC", actor, {});
}

void fn_FrameUpkeepD(ObjRef actor)
{
    LogStandIn("fn_FrameUpkeepD", actor, {});
}

void fn_UpdateTimePowerGravity(ObjRef actor)
{
    LogStandIn("fn_UpdateTimePowerGravity", actor, {});
}

void fn_UpdateTimePowerInput(ObjRef actor)
{
    LogStandIn("fn_UpdateTimePowerInput", actor, {});
}

void fn_UpdateLifeTimers(ObjRef actor)
{
    LogStandIn("fn_UpdateLifeTimers", actor, {});
}

void fn_ApplyTrapHit(ObjRef actor, std::int32_t* out, const AI_Message& message)
{
    LogStandIn("fn_ApplyTrapHit", actor,
               {static_cast<double>(message.id), static_cast<double>(message.i1), message.vec1.x, message.vec1.y,
                message.vec1.z, message.vec2.x, message.vec2.y, message.vec2.z, message.f1,
                static_cast<double>(message.sender)});
    *out = 0;
}

} // namespace scripts::Talvan
