// The actors' communication: a request in the message layout goes to the communication procedure of the
// receiver's model, or to the object that answers for the receiver, and its answer comes back.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Combat_Manager
{

using CommFn = void (*)(ObjRef receiver, AI_Message* answer, AI_Message* request);
DispatchTable<CommFn>& CommunicationTable();

// The answer starts empty; a request of the main actor is also heard by the hint manager. A request to
// the camera keeps bits 0 to 19 of its id, in the caller's copy too.
void fnm_ActorComm(AI_Message* answer, ObjRef receiver, AI_Message* request);
// The manager's own answer: interactions 300 and 301 store the request in communication slot 0, 400 and
// 401 in slot 2, 302 answers slot 0's message; a question whether the stored request was of a kind is
// answered from slot 0; anything else gets an empty answer.
void fnm_ActorComm_CombatManager(ObjRef manager, AI_Message* answer, AI_Message* request);
// An interaction request of the code (bit 20 set) from the sender; out = the answer's id.
void fni_ActorCommInteract(std::int32_t* out, ObjRef sender, ObjRef receiver, std::int32_t code);

} // namespace scripts::Combat_Manager
