// The player's procedures around the ride on a brute's back: the places at its sides and its push-off.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// With a target: the side place's action (983 for a side other than 0, else 978), mo_PlaceTo the brute's
// channel object 72 or 71, sub-state 2807, out 1; without one nothing, out 0. The try clears out first.
void fn_PlaceAtBruteSide(ObjRef actor, std::int32_t* out, std::int32_t side);
void fn_TryPlaceAtBruteSide(ObjRef actor, std::int32_t* out, std::int32_t side);
// With a target: the variant's push-off action (0 to 2; another plays none), the player facing the brute's
// throw direction, the target and places cleared, the fall start recorded and the push-back behaviour in
// state 29; out 1. Without one nothing, out 0.
void fn_StartBrutePushOff(ObjRef actor, std::int32_t* out, std::int32_t variant);

} // namespace scripts::Talvan
