// The common refusal of an interaction request, which the enemies that take part in none answer with.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

namespace scripts::disciple
{

// The reply is an empty message from the current object whose id is 0 (refused).
void fnm_Interact_Refuse(ObjRef actor, AI_Message* reply);

} // namespace scripts::disciple
