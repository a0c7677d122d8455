// What a camera zone asks of the camera when it becomes current (the pendulum, whose pattern object's
// swing the sight and up follow, or its end), and the camera's renderer post effect.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// Effect 2 starts the pendulum with the zone's pattern (one already running with it goes on; none is
// reported and changes nothing), effect 3 ends it, any other leaves it as it is.
void fn_SetZoneSpecialEffects(ObjRef camera, ObjRef zone);
// Takes the pattern's sight and world Z axis as the swing's rest; the offsets start at zero.
void fn_Pendulum_Setup(ObjRef camera);
void fn_Pendulum_Clear(ObjRef camera);
// Renderer post effect 4 on with the strength (0 when it is not above 0), or off.
void fn_PostEffect_Set(ObjRef camera, std::int32_t on, float strength);

} // namespace scripts::Camera
