// stand-in: the damage-zone model is not built yet. Whether it spares an actor answers what a test sets
// (0 by default); each call goes to the player stand-ins' log (talvan_calllog.h).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::IO_DamageZone
{

void fn_IsSpared(ObjRef zone, std::int32_t* out, ObjRef actor);

} // namespace scripts::IO_DamageZone
