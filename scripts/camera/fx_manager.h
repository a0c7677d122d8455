// stand-in: the effects manager is not built yet. A controller rumble and a shake-and-rumble go to the
// player stand-ins' log (talvan_calllog.h) while a test records, and play nothing.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::FX_Manager
{

// The feedback object.
inline constexpr std::uint32_t kObjectKey = 0x320031FA;

// Mode 1 queues the pulse after those playing.
void fn_Rumble_Add(ObjRef manager, std::int32_t mode, float seconds, std::int32_t strengthA,
                   std::int32_t strengthB);
// A camera shake (duration, amplitude, fade-out), a rumble (kind, duration, strength) and the screen
// effect of the mode (-1: off).
void fn_Hit(ObjRef manager, MATH_Vector shake, MATH_Vector rumble, std::int32_t screenMode);

} // namespace scripts::FX_Manager
