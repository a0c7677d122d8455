// stand-in: the per-frame services of the player's later parts that its frame update and upkeep run, and
// those its hurt dispatch reaches, are not built yet. Each logs its arguments in the player stand-ins' log
// (talvan_calllog.h) and changes nothing, but the first upkeep procedure, which reads the input as the whole
// one will, before track 2's behaviour, and the message loop, which hands hurts and cinematic controls on.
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
void fn_UpdateLifeTimers(ObjRef actor);
// The player's message loop, newest first up to the kit's cap: a hurt goes to the hurt dispatch, and one it
// takes makes the camera hear request 22 (its integer whether the fall is fatal); a cinematic control goes to
// its handler, and once a freeze is taken only saves and releases count for the rest of the run; the
// others are dropped.
void fn_ProcessCommonMessages(ObjRef actor);
void fn_ProcessAttackHurt(ObjRef actor, const AI_Message& message);
// bhv_PushBack_OnLeave (declared with the behaviours): the player stops listening to its events 10 and 11.

} // namespace scripts::Talvan
