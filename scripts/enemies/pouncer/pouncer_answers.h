// The Pouncer's answers to the combat manager: its set-up values, what it says of itself, its weapon and
// the references it lets go of.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Pouncer
{

void fn_Setup_Location(ObjRef pouncer, ObjRef location);
void fn_Setup_Flags(ObjRef pouncer, std::int32_t flags);
void fn_Setup_AlliedType(ObjRef pouncer, std::int32_t alliedType);
// A weapon becomes its own while it holds none.
void fn_Reference_Add(ObjRef pouncer, ObjRef object);
// Every variable designating the object forgets it: location, weapon, spawner, the body double with its
// channels, the remains double, target, the linked action's source and the shield.
void fn_Reference_Remove(ObjRef pouncer, ObjRef object);

// By the code's first bit in the order 0x2, 0x4, 0x10, 0x1: hit points (the maximum while deactivated),
// maximum, allied type, actor type 128; 0 for no bit.
void fni_GetActorInfo(ObjRef pouncer, std::int32_t* out, std::int32_t code);
// 1 when the target is within 5, the fight behaviour runs and no cinematic or hold-off is sensed.
void fni_ActorInfo_CanPerformAttack(ObjRef pouncer, std::int32_t* out);
void fni_ActorInfo_CanAttack(ObjRef pouncer, std::int32_t* out);
// The weapon handed over, free of its grip and of the actor; none when it holds none.
void fno_ActorInteraction_GiveWeapon(ObjRef pouncer, ObjRef* out);

// Yes (id 1) or no (id 0) to a question about its state (0x1000000) or whether the asker may act
// (0x2000000), by the request id's low 15 bits.
void fnm_ActorComm_Queries(ObjRef pouncer, AI_Message* answer, const AI_Message& request);
// The other actors' interactions (the request's id cut to its low 20 bits, in the caller's copy too):
// grabs, throws, finishing moves, hold-offs and placements, answered 1 when taken.
void fnm_ActorComm_Interact(ObjRef pouncer, AI_Message* answer, AI_Message* request);

} // namespace scripts::Pouncer
