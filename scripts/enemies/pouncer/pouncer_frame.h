// The Pouncer's tracks beside its behaviour: the time factor, the physics and the restore hook.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Pouncer
{

int bhv_TimeFactor();
int bhv_Physics();
int bhv_Restore();

// The hold-off after leaving a free zone: started while the actor stands in a zone of type -2 or -3.
void fn_HoldOff_Check(ObjRef pouncer);

} // namespace scripts::Pouncer
