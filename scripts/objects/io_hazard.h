// stand-in: the hazard model is not built yet. Its hurt message for an actor is a hurt (id 1) from the
// hazard; each call goes to the player stand-ins' log (talvan_calllog.h).
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

namespace scripts::IO_Hazard
{

void fn_BuildHurtMessage(ObjRef hazard, AI_Message* out, ObjRef actor);

} // namespace scripts::IO_Hazard
