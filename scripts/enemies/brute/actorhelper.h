// stand-in: the helper objects that follow another object for the enemies (their model is not built yet).
// The attach logs its call in the player stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::ActorHelper
{

// The helper follows the object at the offset for the duration on behalf of the owner.
void fn_AttachTo(ObjRef helper, ObjRef owner, ObjRef object, const MATH_Vector& offset, float duration,
                 std::int32_t a, std::int32_t b);

} // namespace scripts::ActorHelper
