// stand-in: the per-frame services of the player's later parts that its frame update and upkeep run, and
// are not built yet. Each logs its arguments in the player
// stand-ins' log (talvan_calllog.h) and changes nothing, but the first upkeep procedure, which reads the
// input as the whole one will, before track 2's behaviour.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

void fn_UpdateWeaponContacts(ObjRef actor);
void fn_UpdateBodyModifiers(ObjRef actor);
void fn_UpdateWeaponZones(ObjRef actor);
void fn_UpdateActionMessage(ObjRef actor);
void fn_FrameUpkeepA(ObjRef actor);
void fn_FrameUpkeepB(ObjRef actor);
void fn_FrameUpkeepD(ObjRef actor);

} // namespace scripts::Talvan
