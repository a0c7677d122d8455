// stand-in: the Brute family's hit-effect model is not built yet. The placement logs its call in the
// player stand-ins' log (talvan_calllog.h) while a test records, and answers the effect it was given.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::brute
{

// Attaches the hit effect to the object at the offset for its owner; out = the effect.
void fn_HitEffect_Place(ObjRef effect, ObjRef* out, ObjRef owner, ObjRef attach, const MATH_Vector& offset,
                        float size, std::int32_t value, std::int32_t column);

} // namespace scripts::brute
