// stand-in: the turnable lever's model is not built yet. Its grab distance logs the call in the player
// stand-ins' log (talvan_calllog.h) while a test records and answers 1.2, a lever of the types 0 to 2.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::IO_RotatingLever
{

inline constexpr std::uint32_t kModelKey = 0x0a000691;

// How far from the first end of its hit face the actor grabs the lever.
void fn_GetGrabDistance(ObjRef lever, float* out);

} // namespace scripts::IO_RotatingLever
