// The hands on the edge while the player hangs: two IK effectors grip the edge where it really is,
// blended in when a hang is taken and back to the animation when it is left.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// Mode 1 on the edge, 0 following the animation; a rate above 0 blends over 1 / rate seconds, else at once.
// Nothing changes while hand placement is off or the mode is already the one asked.
void fn_SetHandPlacementMode(ObjRef actor, std::int32_t mode, float rate);
// Once a frame: both hands placed (hand 1, then hand 2); nothing without a hang point.
void fn_UpdateHandPlacement(ObjRef actor);

} // namespace scripts::Talvan
