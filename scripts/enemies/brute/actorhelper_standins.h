// stand-in: the actor helper objects are not built yet. Each procedure logs its call in the player
// stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::ActorHelper
{

// The helper lets the actor go.
void fn_ReleaseOwner(ObjRef holder, ObjRef actor);

} // namespace scripts::ActorHelper
