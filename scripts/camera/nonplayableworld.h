// stand-in: the game-state questions of the camera scripts are not built yet. Whether the world is one
// the player does not play (a special mode) reads the game state's mode key at byte 220.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::camera
{

// out 1 when the game state's mode key is one of the special modes; the object is not read.
void fnb_IsNonPlayableWorld(ObjRef object, std::int32_t* out);

} // namespace scripts::camera
