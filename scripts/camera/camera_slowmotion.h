// The camera's slow motion: its request to the combat manager for the ownership, the time scale it
// applies while it owns it, and the ramp that brings the scale back to 1.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// out 0 while the camera's slow motion is free (its switch at byte 112 set) or when the manager refuses;
// out 1 when granted, the camera's time scale (byte 264) then applied.
void fni_SlowMotion_Request(ObjRef camera, std::int32_t* out);
// Only a scale above 0 and at most 1, and only while the combat manager's slow-motion owner is the camera.
void fn_SlowMotion_ApplyTimeScale(ObjRef camera, float scale);
// While the ramp runs the scale rises by the ramp rate a real second, never lower; at 1 the slow motion
// stops. over = the slow motion is free.
void fn_SlowMotion_RampStep(ObjRef camera, std::int32_t* over);
// Only while no slow motion runs and the combat manager grants the ownership; the kind says whose it is
// (3 a placement's, 4 a main-actor state's). A scale of -1 applies none yet.
void fnb_SlowMotion_Start(ObjRef camera, std::int32_t* out, float timeScale, std::int32_t kind);
// Gives the ownership back first, then ends what the slow motion belonged to (the placement, the state
// reaction) with the kind already 1, so that those ends do not come back here.
void fn_SlowMotion_Stop(ObjRef camera);
// mf_SlowMo_TimeScale -1 and the game's time scale 1.
void fn_SlowMotion_ResetTimeScale(ObjRef camera);
// The ramp back to 1 at the rate a second, with its first step now.
void fn_SlowMotion_StartRamp(ObjRef camera, float rate);

} // namespace scripts::Camera
