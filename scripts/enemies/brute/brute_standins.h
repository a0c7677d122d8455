// stand-in: the Brute family's hit-effect model is not built yet. Its procedures log their calls in the
// player stand-ins' log (talvan_calllog.h) while a test records; the placement answers the effect given.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::brute
{

// Attaches the hit effect to the object at the offset for its owner; out = the effect.
void fn_HitEffect_Place(ObjRef effect, ObjRef* out, ObjRef owner, ObjRef attach, const MATH_Vector& offset,
                        float size, std::int32_t value, std::int32_t column);
// The effect forgets its holder when the object holds it.
void fn_HitEffect_Release(ObjRef effect, ObjRef object);
void fn_HitEffect_Stop(ObjRef effect);

} // namespace scripts::brute
