// stand-in: the actor helper's stop of an owned effect is not built yet. It logs its call in the player
// stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::ActorHelper
{

// Stops the effect object.
void fn_Stop(ObjRef effect);

} // namespace scripts::ActorHelper
