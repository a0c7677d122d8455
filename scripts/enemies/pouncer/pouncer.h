// The Pouncer's answers to the other actors' communication requests.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

namespace scripts::Pouncer
{

// Senses, answers by the request's category (interaction, query, then state), then occupies its grid cell.
void fnm_ActorComm(ObjRef pouncer, AI_Message* answer, AI_Message* request);

} // namespace scripts::Pouncer
