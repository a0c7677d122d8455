// The player's search for room to catch on around a point: a column first, then a pole or a rope.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// out 0 while the player's keyed timer 39 runs. Mode -2 first gathers the edges within the radius of
// the point 0.8 above the player's origin into query slot 0, and the searches then read slot 0. out 1
// when the column search catches, else the pole-or-rope search's answer.
void fnb_TryRoomSearch(ObjRef player, std::int32_t* out, std::int32_t mode, const MATH_Vector& point, float radius);
// The search with mode -2 within 0.75.
void fnb_TryRoomSearchNear(ObjRef player, std::int32_t* out, const MATH_Vector& point);
// The search within 2.
void fnb_TryRoomSearchFar(ObjRef player, std::int32_t* out, std::int32_t mode, const MATH_Vector& point);

} // namespace scripts::Talvan
