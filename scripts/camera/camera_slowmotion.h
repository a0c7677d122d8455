// The camera's request for the slow motion: it asks the combat manager for the ownership and, once
// granted, applies its own time scale.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// out 0 while the camera's slow motion is free (its switch at byte 112 set) or when the manager refuses;
// out 1 when granted, the camera's time scale (byte 264) then applied.
void fni_SlowMotion_Request(ObjRef camera, std::int32_t* out);

} // namespace scripts::Camera
