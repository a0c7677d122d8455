// stand-in: the movable object's model is not built yet. Whether it can move answers 1 unless a test set
// another answer, and logs the direction in the player stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::PushObject
{

// Out 1 when the object can move along the direction.
void fnb_CanMove(ObjRef object, std::int32_t* out, const MATH_Vector& direction);

} // namespace scripts::PushObject
