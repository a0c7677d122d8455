// stand-in: Morvek's answer to interaction requests is not built yet. It logs its call in the player
// stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

struct AI_Message;

namespace scripts::Morvek
{

void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* request);

} // namespace scripts::Morvek
