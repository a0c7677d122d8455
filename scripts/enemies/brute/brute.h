// The Brute family's procedures that other enemy families call.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::brute
{

// The float at byte 380 of the block of the object it runs for, whatever its model (a Horde's turn
// timer), becomes the value.
void fn_TurnTimer_Set(ObjRef object, float value);

} // namespace scripts::brute
