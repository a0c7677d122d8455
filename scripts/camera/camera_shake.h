// The camera's two shakes: a plain one that rocks the camera about its own X axis with a sign that flips
// every frame, and an extended one that jitters the sight and turns the camera about its Y axis under a
// fade-in and fade-out envelope. Others start them; the frame extras advance them. Both advance the one
// elapsed time, so it runs twice as fast while both shakes run.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// A plain, extended or attack shake runs.
void fnb_Shake_IsRunning(ObjRef camera, std::int32_t* out);
// No while a shake or a special cut runs; during a cinematic the cinematic's own permission; otherwise
// no in the alternate sub-mode and yes in any other.
void fnb_Shake_Allowed(ObjRef camera, std::int32_t* out);
void fn_Shake_Start(ObjRef camera, float duration, float amplitude, float factor);
// The permission already refuses while an extended shake runs, so forced never changes the outcome.
void fn_Shake_StartEx(ObjRef camera, float duration, float rollAmplitude, float amplitude, std::int32_t forced,
                      float fadeIn, float fadeOut);
void fn_UpdateShake(ObjRef camera);
void fn_UpdateRollWobble(ObjRef camera);

// The extended shake's envelope at time t: rising over the fade-in, falling to 0 at the end over the
// fade-out, 1 between. A fade time of 0 or less is taken at its limit (1 after the fade-in, 0 at the end).
float ShakeEnvelope(float t, float duration, float fadeIn, float fadeOut);

} // namespace scripts::Camera
