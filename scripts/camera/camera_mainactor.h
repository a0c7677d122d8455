// The camera's questions to the main actor, asked through the actors' communication.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// out 1 when the main actor answers the camera's question 0x10000004 (action state 4, any sub-state)
// with a non-zero code.
void fnb_MainActor_Query4(ObjRef camera, std::int32_t* out);

} // namespace scripts::Camera
