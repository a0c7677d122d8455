// stand-in: the enemies' probe distance is not built yet. It logs its call in the player stand-ins' log
// (talvan_calllog.h) under "Enemies::fnf_GetProbeDistance" and answers what a test set for that name, -1
// (nothing with misc flag 2 ahead) otherwise.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Enemies
{

// The distance along 13 times the actor's probe direction to a hit with misc flag 2; -1 without one.
void fnf_GetProbeDistance(ObjRef actor, float* out);

} // namespace scripts::Enemies
