// The CrowMaster's copies of the enemies' navigation procedures (the sampled state and its grid cell, the
// heading, the sight turned each frame and the target).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

void fn_Navigation_UpdateState(ObjRef actor);
void fn_Grid_ReleaseCell(ObjRef actor);
void fn_Grid_OccupyCell(ObjRef actor);
void fn_Target_SmoothSpeed(ObjRef actor, const MATH_Vector& sample);
void fn_Navigation_SmoothSpeed(ObjRef actor, const MATH_Vector& sample);
void fn_Target_ResetSpeedSamples(ObjRef actor, const MATH_Vector& sample);
void fn_SetDestination(ObjRef actor, const MATH_Vector& point);
void fn_SetTarget(ObjRef actor, ObjRef target);
// Turns the sight a little toward the wanted heading each frame: the turn rate rises by its turn mode's
// rise up to the mode's highest rate while a turn is asked for or held, and dies away by 90 a second
// otherwise; nothing while a cinematic runs.
void fn_Sight_Update(ObjRef actor);

} // namespace scripts::CrowMaster
