// The Brute family's procedures that other enemy families call.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::brute
{

// The float at byte 380 of the block of the object it runs for, whatever its model (a Horde's turn
// timer), becomes the value.
void fn_TurnTimer_Set(ObjRef object, float value);
// The int at byte 96 of the object's block, whatever its model (an impact object's flag), becomes the value.
void fn_SetImpactFlag(ObjRef object, std::int32_t value);

} // namespace scripts::brute
