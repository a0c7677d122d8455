// stand-in: the kickable object's model is not built yet. A kick goes to the player stand-ins' log
// (talvan_calllog.h) while a test records, and moves nothing.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Kickable
{

inline constexpr std::uint32_t kModelKey = 0xB6002471;

// The object is kicked along the push (its length the strength).
void fn_Kick(ObjRef object, const MATH_Vector& push);

} // namespace scripts::Kickable
