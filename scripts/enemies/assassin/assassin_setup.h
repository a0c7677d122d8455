// The Assassin's answers to the combat manager: its set-up values, the references it takes and lets go
// of, what it says of itself and its answers to the actors' questions.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Assassin
{

void fn_Setup_Spawner(ObjRef actor, ObjRef spawner);
// A weapon made from the template once, held on channel 17 with its strike off.
void fn_Setup_Weapon(ObjRef actor, ObjRef weaponTemplate);
// The first location only: the actor stands there, its wall point and direction taken from it.
void fn_Setup_Location(ObjRef actor, ObjRef location);
void fn_Setup_Flags(ObjRef actor, std::int32_t flags);
void fn_Setup_AlliedType(ObjRef actor, std::int32_t alliedType);
// A weapon becomes its own while it holds none.
void fn_Reference_Add(ObjRef actor, ObjRef object);
// Every reference to the object is forgotten: location, wall zone, target, link source, weapon, spawner.
void fn_Reference_Remove(ObjRef actor, ObjRef object);
// By the code's first bit in the order 0x2, 0x4, 0x10, 0x1: 10 hit points (0 while dying unless only
// deactivated), 10, allied type, actor type 128; 0 for no bit.
void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t code);
// Yes to a state question (0x1000000) about 0xE or 0x200, and to a may-act question (0x2000000) with 0x2.
void fnm_ActorComm_Queries(ObjRef actor, AI_Message* answer, const AI_Message& request);

} // namespace scripts::Assassin
