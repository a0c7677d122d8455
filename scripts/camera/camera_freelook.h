// The first-person look: the camera sits at the main actor's eyes and the look sticks turn the view, the
// pitch never past 60 degrees either way.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Camera
{

// Registered behaviour (track 2).
int bhv_mode_freelook();
// Writes the chosen position, sight, up and field of view of the look.
void fn_Tmp_FreeLook_ComputePositionAndSight(ObjRef camera);

} // namespace scripts::Camera
