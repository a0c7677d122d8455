// The Assassin's actor communication: the common entry, its state answers and its refusal of every
// interaction.
#pragma once

#include "scripts/kit/objref.h"

struct AI_Message;

namespace scripts::Assassin
{

void fnm_ActorComm(ObjRef actor, AI_Message* out, AI_Message* request);
// The reset answer from the answering actor: no interaction is supported.
void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* request);
// Yes by default; no for a position of 3 without life, a strict life question and both mode questions.
void fnm_ActorComm_State(ObjRef actor, AI_Message* out, const AI_Message& request);

} // namespace scripts::Assassin
