// stand-in: the Brute's foot and its final blow are not built yet. Each question logs its call in the
// player stand-ins' log (talvan_calllog.h) while a test records; the owner is none and the window answers
// what a test set under the procedure's name (0 until then).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Brute_Foot
{

// The Brute the foot belongs to.
void fno_GetOwner(ObjRef foot, ObjRef* out);

} // namespace scripts::Brute_Foot

namespace scripts::Brute
{

// 1 while the Brute plays its throw actions 156 or 157 past 0.7 of them.
void fnb_FinalBlow_InWindow(ObjRef brute, std::int32_t* out);

} // namespace scripts::Brute
