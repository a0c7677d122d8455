// The camera placed from outside (a cinematic's track, a scripted object): it marks itself driven for the
// frame, hides the main actor while it stands in his head and keeps its clock at his time factor; and the
// main actor's hiding and showing by the camera.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// Registered behaviour (track 2); the first driven frame ends a running slow motion.
int bhv_mode_driven();
// The camera clock by the main actor's time factor, never restarted from a negative value.
void fn_UpdatePlayTimeDriven(ObjRef camera);
void fn_MainActor_Show(ObjRef camera, std::int32_t show);

} // namespace scripts::Camera
