// Mode 2, the plain follow camera: behind the target's aim point at a distance the camera stick's zoom
// changes, turned about it by the stick's rotate input, trailing as the target moves and looking straight
// at it with the world vertical as up.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// Registered behaviour (track 2).
int bhv_mode_follow();
// The follow position and the result variables; a restart places the camera afresh.
void fn_Tmp_Follow_ComputePosition(ObjRef camera, std::int32_t restart);

} // namespace scripts::Camera
