// The Horde's displacements: the glides and slides that move the actor besides its actions, the timed
// push, the side-step end checks, and the spawn entry's start and action.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

// Ends any displacement.
void fn_Push_Reset(ObjRef actor);
// While a glide or a slide has time left.
void fni_Push_IsActive(ObjRef actor, std::int32_t* out);
// A glide from where the actor stands to the point in the time.
void fn_Push_StartToPoint(ObjRef actor, const MATH_Vector& point, float time);
// Each frame: the slide's speed ramp and step (the square of the capped step: at most 0.01 a frame), or
// the glide's point at its share of the time; a glide whose time goes below 0 in a frame does not move.
void fn_Push_Update(ObjRef actor);
void fn_Move_By(ObjRef actor, const MATH_Vector& vector);
void fn_TimedPush_Update(ObjRef actor);
void fn_Bump_CheckEnd(ObjRef actor);
void fn_Avoid_CheckEnd(ObjRef actor);
// Type 1: the shortest duration of the movement actions (seconds); type 2: their smallest delay; 9999
// otherwise or without one.
void fnf_Move_GetShortest(ObjRef actor, float* out, std::int32_t type);
// Each frame: an actor in a fight manager's zone of id 1 to 20 glides to its border in 0.9 of the zone's
// leave time (at once for none); otherwise the side-step end checks and the timed push run.
void fn_FreeZone_Update(ObjRef actor);
void fni_Entry_CanStart(ObjRef actor, std::int32_t* out);
// The entry action the spawn point's entry kind calls for (second: the one after a first action); -1
// without a Horde spawn point.
void fni_Entry_GetAction(ObjRef actor, std::int32_t* out, std::int32_t second);

} // namespace scripts::Horde
