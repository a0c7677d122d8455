// How the enemies' effect objects let go of the object that referred to them: the combat manager asks it to
// drop its reference while it is still there (at a world's close it, and the manager, may have gone first).
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::effect_release
{

void AskToForget(ObjRef combat, ObjRef referrer, ObjRef object);

} // namespace scripts::effect_release
