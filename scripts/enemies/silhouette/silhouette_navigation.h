// The Silhouette's copies of the enemies' navigation procedures (the sampled state and its grid cell, the
// path search and walk, the heading, the sight and the target).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Silhouette
{

void fn_Navigation_UpdateState(ObjRef actor);
void fn_Grid_ReleaseCell(ObjRef actor);
void fn_Grid_OccupyCell(ObjRef actor);
void fn_Target_SmoothSpeed(ObjRef actor, const MATH_Vector& sample);
void fn_Navigation_SmoothSpeed(ObjRef actor, const MATH_Vector& sample);
void fn_Target_ResetSpeedSamples(ObjRef actor, const MATH_Vector& sample);
void fn_Navigation_ResetSpeedSamples(ObjRef actor, const MATH_Vector& sample);

void fn_Navigation_FindPath(ObjRef actor, const MATH_Vector& destination);
void fn_Navigation_PathAvoidWalls(ObjRef actor, std::int32_t count);
void fnb_Navigation_HasPath(ObjRef actor, std::int32_t* out);
void fn_Navigation_PathCleanUp(ObjRef actor, std::int32_t* out, std::int32_t count);
void fn_Navigation_PathDebugDisplay(ObjRef actor);
void fn_Navigation_CheckTargetMoved(ObjRef actor);
void fnb_Fight_IsIdle(ObjRef actor, std::int32_t* out);

void fn_Navigation_FollowPath(ObjRef actor);
void fni_Navigation_IsCornerPassed(ObjRef actor, std::int32_t* out, float limit);
void fn_Navigation_AimAtPathPoint(ObjRef actor);

void fn_SetDestination(ObjRef actor, const MATH_Vector& point);
void fn_SetWantedSight(ObjRef actor, const MATH_Vector& direction, std::int32_t onlyIfChanged);
void fn_SetSight(ObjRef actor, ObjRef target, float fraction, std::int32_t allowBackward);

void fn_SetTarget(ObjRef actor, ObjRef target);
void fnf_GetTargetDistanceSq(ObjRef actor, float* out, ObjRef target, std::int32_t noOwnSpeed);

// Whether the leap-network link last travelled turns the grid keeping off (silhouette_grid.cpp).
void fnb_IsGridKeepingOff(ObjRef actor, std::int32_t* out);

} // namespace scripts::Silhouette
