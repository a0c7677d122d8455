// Whether the loaded world list is one the player does not play (the title scenes, the main menu): the
// interface object's answer turned round, one procedure for every model that asks.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::camera
{

// out 1 when the loaded world list is no playable level; the object is not read.
void fnb_IsNonPlayableWorld(ObjRef object, std::int32_t* out);

} // namespace scripts::camera
