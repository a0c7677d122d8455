// The CrowMaster's grid path: its search (fixed waits, no blocking values, a failure held until the end of
// the same search), one clean-up, the wall keeping, the walk with its own skip test, the per-frame request,
// the occupation mark, and the tests its behaviours ask of it.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

void fn_Path_Find(ObjRef actor, const MATH_Vector& destination);
void fn_Path_CleanUp(ObjRef actor, std::int32_t* out, std::int32_t count);
void fn_Path_KeepOffWalls(ObjRef actor, std::int32_t count);
void fn_Path_Follow(ObjRef actor);
void fn_Path_Refresh(ObjRef actor);
void fn_Path_CheckGoalMoved(ObjRef actor);
void fn_Path_DebugDisplay(ObjRef actor);
void fn_Path_AimAtCurrentPoint(ObjRef actor);
void fn_Grid_UpdateOccupation(ObjRef actor);
// The fight manager is idle for the CrowMaster and its search wait is over.
void fnb_Path_CanSearch(ObjRef actor, std::int32_t* out);
// A path is there and not held.
void fnb_Path_IsValid(ObjRef actor, std::int32_t* out);
// No path, nothing pending.
void fn_Path_Clear(ObjRef actor);
// The search wait over, nothing pending.
void fn_Path_ResetWait(ObjRef actor);
void fn_Nav_SetBlocked(ObjRef actor);
// 0 (and the crowded flag) when another actor's cell lies around the CrowMaster, shifted by the offset.
void fnb_Grid_IsUncrowded(ObjRef actor, std::int32_t* out, const MATH_Vector& offset);

} // namespace scripts::CrowMaster
