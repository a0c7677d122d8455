// Morvek's and its tentacles' copies of the enemies' common messages: the hurt they send a victim, and
// Morvek's fixed requests to the camera.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Morvek
{

void fn_Msg_SendHurt(ObjRef actor, ObjRef receiver, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                     std::int32_t e, std::int32_t f, float damage, const MATH_Vector& direction, float delay);
// Requests 100, 101, 221 and 222 from the object.
void fn_Camera_PursuitStart(ObjRef actor, ObjRef object);
void fn_Camera_PursuitEnd(ObjRef actor, ObjRef object);
void fn_Camera_FightStart(ObjRef actor, ObjRef object);
void fn_Camera_Death(ObjRef actor, ObjRef object);

} // namespace scripts::Morvek

namespace scripts::Morvek_Tentacule
{

// The tentacle itself is the sender.
void fn_Msg_SendHurt(ObjRef actor, ObjRef receiver, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                     std::int32_t e, std::int32_t f, float damage, const MATH_Vector& direction, float delay);

} // namespace scripts::Morvek_Tentacule
