// The camera held where it stands: the fixed behaviour records its placement every frame, the resume
// behaviour records it once and hands track 2 back to the mode's behaviour.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Camera
{

// mv_Position, mv_LastSight and mv_LastUp from the camera object's position, sight and Z axis.
void fn_RecordPlacement(ObjRef camera);

// Registered behaviours (track 2).
int bhv_mode_fixed();
int bhv_resume_mode();

} // namespace scripts::Camera
