// The room scripts' requests to switch a level object on or off: a sector is switched directly, any other
// object is sent the switch message (110 on, 111 off), which an object without AI drops; 0 does nothing.
// The progress gates switch their targets through the same two.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::LevelScript
{

void fn_ActivateObject(ObjRef actor, ObjRef object);
void fn_DeactivateObject(ObjRef actor, ObjRef object);

} // namespace scripts::LevelScript
