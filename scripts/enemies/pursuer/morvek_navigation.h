// Morvek's copies of the enemies' navigation procedures (the sampled position and its grid cell, the path
// search, its request and walk, the heading).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Morvek
{

void fn_Navigation_UpdateState(ObjRef actor);
void fn_Grid_ReleaseCell(ObjRef actor);
void fn_Grid_OccupyCell(ObjRef actor);
void fn_Grid_UpdateOccupiedCell(ObjRef actor);
void fn_Target_SmoothSpeed(ObjRef actor, const MATH_Vector& sample);
void fn_Navigation_SmoothSpeed(ObjRef actor, const MATH_Vector& sample);
void fn_Target_ResetSpeedSamples(ObjRef actor, const MATH_Vector& sample);

void fn_Navigation_FindPath(ObjRef actor, const MATH_Vector& destination);
void fn_Navigation_PathAvoidWalls(ObjRef actor, std::int32_t count);
void fn_Navigation_ResetPath(ObjRef actor);
void fn_Navigation_ClearCheckDelay(ObjRef actor);
void fnb_Navigation_HasPath(ObjRef actor, std::int32_t* out);
// Plans again when the navigation asks for it and the fight manager lets it, and switches to the
// navigation behaviour on a path or to the fallback behaviour without one.
void fn_Navigation_UpdateRequest(ObjRef actor);
void fn_Navigation_PathCleanUp(ObjRef actor, std::int32_t* out, std::int32_t count);
void fn_Navigation_PathDebugDisplay(ObjRef actor);
void fn_Navigation_CheckTargetMoved(ObjRef actor);
void fnb_Fight_IsIdle(ObjRef actor, std::int32_t* out);

void fn_Navigation_FollowPath(ObjRef actor);
void fn_Navigation_AimAtPathPoint(ObjRef actor);
void fn_SetDestination(ObjRef actor, const MATH_Vector& point);

} // namespace scripts::Morvek
