// stand-in: the helper objects that follow another object for the enemies (their model is not built yet):
// the attach, the stop of an owned effect and the release by its owner. Each logs its call in the player
// stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::ActorHelper
{

// The helper follows the object at the offset for the duration on behalf of the owner.
void fn_AttachTo(ObjRef helper, ObjRef owner, ObjRef object, const MATH_Vector& offset, float duration,
                 std::int32_t a, std::int32_t b);
// Stops the effect object.
void fn_Stop(ObjRef effect);
// The helper forgets the owner (both its owners) when it is the given object.
void fn_ReleaseOwner(ObjRef helper, ObjRef owner);

} // namespace scripts::ActorHelper
