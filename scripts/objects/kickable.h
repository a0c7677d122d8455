// stand-in: the kickable object's model is not built yet. A kick goes to the player stand-ins' log
// (talvan_calllog.h) while a test records, and moves nothing.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"
#include "scripts/objects/io_box_model.h"

#include <cstdint>

namespace scripts::Kickable
{

// The objects a kick reaches are the boxes.
inline constexpr std::uint32_t kModelKey = IO_Box::kModelKey;

// The object is kicked along the push (its length the strength).
void fn_Kick(ObjRef object, const MATH_Vector& push);

} // namespace scripts::Kickable
