// The camera's own four sounds, played on the camera and kept as its loop sound.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// Stops the running loop, then plays the sound of type 1 to 4 (a higher type plays nothing) and, with a
// fade-out above 0, fades the new loop out over it. Without a sound source (the ray caster) it is reported
// and nothing plays.
void fn_Sound_Play(ObjRef camera, std::int32_t type, float fadeOut);

} // namespace scripts::Camera
