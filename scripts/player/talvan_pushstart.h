// Taking hold of something to push, pull or turn: the object in reach, the room to stand at it and the
// approach into the behaviour that works it.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// Out 1 when an approach to a block, handle or lever in reach along the direction was started; every
// refusal leaves mo_HangObject at 0.
void fn_TryStartPushPull(ObjRef actor, std::int32_t* out, const MATH_Vector& direction);
// Out 1 when the player can stand at the point facing along the direction: nothing but the ignored
// object (0 for none) on either side ahead, and, with an object to ignore, nothing else at the point.
void fn_HasRoomToPush(ObjRef actor, std::int32_t* out, const MATH_Vector& point, const MATH_Vector& direction,
                      ObjRef ignored);

} // namespace scripts::Talvan
