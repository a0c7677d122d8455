// The Horde's navigation: the destination by kind, the grid path and its clean-up, the walk from point to
// point, and the mark of the actor's own grid cell.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

void fn_Navigation_Update(ObjRef actor);
void fn_Path_Request(ObjRef actor, const MATH_Vector& destination);
// Drops the points where the horizontal direction keeps its absolute components; out: the points left
// (0 for one point, -1 for none).
void fni_Path_CleanUp(ObjRef actor, std::int32_t* out, std::int32_t count);
void fn_Path_AvoidWalls(ObjRef actor, std::int32_t count);
void fn_Path_Advance(ObjRef actor);
void fni_Path_IsPointPassed(ObjRef actor, std::int32_t* out, float limit);
// which 1: the path's last point, 2: the current one, 3: the one after it.
void fnf_Path_GetDistanceSq(ObjRef actor, float* out, std::int32_t which);
void fn_Path_SetStatus(ObjRef actor, std::int32_t status);
void fn_Path_CheckBlocked(ObjRef actor);
void fn_Path_CheckDestinationMoved(ObjRef actor);
void fni_Path_CanRequest(ObjRef actor, std::int32_t* out);
void fn_Path_Hold(ObjRef actor);
void fn_Path_DebugDraw(ObjRef actor);
void fn_Path_LookAtPoint(ObjRef actor);
// The own cell: given back (its saved value) and marked again around every grid query, and followed as
// the actor moves.
void fn_Cell_Release(ObjRef actor);
void fn_Cell_Mark(ObjRef actor);
void fn_Cell_Update(ObjRef actor);
void fn_GridSnap_Update(ObjRef actor);
void fn_GridSnap_Clear(ObjRef actor);

} // namespace scripts::Horde
