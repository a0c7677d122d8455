// The player's side of the actors' communication: the answers to other actors' requests (interactions,
// queries, state channels), and what other scripts call when an actor must let go of him or disappears. His
// own requests go through fn_SendActorComm (talvan_targets.h).
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// The request by its id's bit groups, interaction first, then query, then state; the answer starts reset
// and is copied whole.
void fnm_ActorComm(ObjRef actor, AI_Message* answer, AI_Message* request);
// An interaction request: the reaction or agreement of its code (low 20 bits), answered in the reply's id;
// nothing while the player has no life left.
void fni_Interact(ObjRef actor, AI_Message* answer, AI_Message* request);
// The four state channels (action, position, life, mode): id 1 when the asked code, and a parameter of 0
// or the channel's own, match what the player answers on it.
void fnm_ActorComm_State(ObjRef actor, AI_Message* answer, const AI_Message& request);
// Can I do / are you: id 1 when the player agrees or is so.
void fnm_ActorComm_Queries(ObjRef actor, AI_Message* answer, const AI_Message& request);
// Lets go of the object or enemy the player holds (states 25 and 26).
void fn_ReleaseGrabbedEnemy(ObjRef actor);
// Every reference the player keeps to the object becomes 0; a second weapon it is is released.
void fn_ForgetObject(ObjRef actor, ObjRef object);
// An object of the linked-object model leaves the player's linked-object slots.
void fn_RemoveLinkedObjectOfModel(ObjRef actor, ObjRef object);

} // namespace scripts::Talvan
