// stand-in: the Brute's foot answers and its hot spots are not built yet. Each question logs its call in
// the player stand-ins' log (talvan_calllog.h) while a test records; the owner, the foot and the hot spot
// answer what a test set under the procedure's name (none or 0 until then).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Brute_Foot
{

// The Brute the foot belongs to, and which foot it is.
void fno_GetOwner(ObjRef foot, ObjRef* out);
void fni_GetFoot(ObjRef foot, std::int32_t* out);

} // namespace scripts::Brute_Foot

namespace scripts::Brute
{

// The Brute's channel object of the id (the places a rider takes); none when it has none.
void fno_HotSpot_Get(ObjRef brute, ObjRef* out, std::int32_t channel);

} // namespace scripts::Brute
