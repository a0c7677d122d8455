// The lever with step tables: what the interaction search asks of it.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::RotatingLeverEx
{

inline constexpr std::uint32_t kModelKey = 0x3e000103;

// How far from the first end of its hit face the actor grabs the lever: always 1.2.
void fn_GetGrabDistance(ObjRef lever, float* out);

} // namespace scripts::RotatingLeverEx
