// The per-frame foot placement that the player's IK track runs while foot placement is on (its mode setter
// is in talvan.h).
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Talvan
{

void fn_UpdateFootPlacement(ObjRef actor);

} // namespace scripts::Talvan
