// The boss model's copies of the enemies' common messages: the hurt it sends a victim (with the hit's
// position), the alert that sends another actor to a point, and whether a scripted event may start.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Sivrena
{

void fn_Msg_SendHurt(ObjRef actor, ObjRef receiver, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                     std::int32_t e, std::int32_t f, float damage, const MATH_Vector& direction,
                     const MATH_Vector& position, float delay);
// Message 2 with parameter 570 and the point: the receiver's message track sets its alert there.
void fn_Alert_SendB(ObjRef actor, ObjRef receiver, const MATH_Vector& point);
// No event delay left and no cinematic running.
void fnb_Event_IsFree(ObjRef actor, std::int32_t* out);

} // namespace scripts::Sivrena
