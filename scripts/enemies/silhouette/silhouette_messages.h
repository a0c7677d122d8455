// The Silhouette's copies of the enemies' common messages: the hurt it sends a victim and the notice of its
// duplicate coming near the camera.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Silhouette
{

void fn_Msg_SendHurt(ObjRef actor, ObjRef receiver, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                     std::int32_t e, std::int32_t f, float damage, const MATH_Vector& direction, float delay);
// For the values 2 and 57.
void fn_Soul_NotifyNearCamera(ObjRef actor, std::int32_t value);

} // namespace scripts::Silhouette
