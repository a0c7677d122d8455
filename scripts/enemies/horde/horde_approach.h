// The line between a Horde actor and its target: whether the grid blocks it, the charge's per-frame
// control, and the approach that walks the actor to a free cell near what it will watch, with the way
// out of watching.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

// Whether the grid line to the target's cell is blocked, asked only while a path failed or came up short,
// or while a charge waits for its turn toward a target that answers the walk query.
void fni_Target_IsLineBlocked(ObjRef actor, std::int32_t* out);
// Each frame of a charge: out 1 with a wall contact in front; the charge stops (77) on what it meets, on a
// blocked line and during a cinematic, and the target met head on is hurt unless in boost.
void Attack_DoCharge(ObjRef actor, std::int32_t* out);
void fn_Approach_Start(ObjRef actor);
// No approach object, no approach destination, the object as the target; with startIdle the best idle.
void fn_Approach_End(ObjRef actor, ObjRef object, std::int32_t startIdle);
// Whether to stop watching the approach object: it is in reach on the grid, or the path reached it.
void fni_Approach_ShouldLeave(ObjRef actor, std::int32_t* out);

} // namespace scripts::Horde
