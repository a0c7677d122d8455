// The Silhouette's line-of-sight check, rationed among every actor of the fight, and its test for an
// obstacle right ahead.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Silhouette
{

// Serves a pending request once the retry delay and the combat manager's countdown are over: a clear line
// holds for 2 s.
void fn_Target_CheckLineOfSight(ObjRef actor);
// Whether the volume just ahead (short: nearer and lower) meets an obstacle.
void fnb_IsObstacleAhead(ObjRef actor, std::int32_t* out, std::int32_t shortReach);

} // namespace scripts::Silhouette
