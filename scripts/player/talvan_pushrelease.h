// Letting go of what the player pushes, pulls or turns.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Talvan
{

// A handle or lever is stopped; an object the player holds is detached and told (a block through its own
// release, a sliding object also put back on its line); nothing without an object in use.
void fn_ReleasePushPull(ObjRef actor);

} // namespace scripts::Talvan
