// stand-in: the effects manager is not built yet. A controller rumble and a hit reaction go to the player
// stand-ins' log (talvan_calllog.h) while a test records, and play nothing.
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
// The hit reaction: the camera shake's three values, the rumble's mode, time and strength, the tint mode
// (-1 stops the tint).
void fn_Hit(ObjRef manager, const MATH_Vector& shake, const MATH_Vector& rumble, std::int32_t tintMode);

} // namespace scripts::FX_Manager
