// stand-in: the actor helper's stop of an owned effect and its release by its owner are not built yet. Each
// logs its call in the player stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::ActorHelper
{

// Stops the effect object.
void fn_Stop(ObjRef effect);
// The helper forgets the owner (both its owners) when it is the given object.
void fn_ReleaseOwner(ObjRef helper, ObjRef owner);

} // namespace scripts::ActorHelper
