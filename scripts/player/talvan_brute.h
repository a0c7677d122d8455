// The player's procedures around the ride on a brute's back: the climb onto it, the places at its sides,
// its push-off and the rider's sway.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_model.h"

#include <cstdint>

namespace scripts::Talvan
{

// The brute's channel objects the rider is blended between, the current move's actions and the sway.
inline constexpr auto mo_PlaceFrom = VarOf<std::uint32_t>(kVars, "mo_PlaceFrom", 25);
inline constexpr auto mo_PlaceTo = VarOf<std::uint32_t>(kVars, "mo_PlaceTo", 52);
inline constexpr auto mi_RideActionStart = VarOf<std::int32_t>(kVars, "mi_RideActionStart", 107);
inline constexpr auto mi_RideActionLoop = VarOf<std::int32_t>(kVars, "mi_RideActionLoop", 123);
inline constexpr auto mi_RideActionEnd = VarOf<std::int32_t>(kVars, "mi_RideActionEnd", 146);
inline constexpr auto mv_RideVector = VarOf<MATH_Vector>(kVars, "mv_RideVector", 241);

// The climb onto the brute (mo_Target): from behind its body, on the side its foot and body agree on, the
// ride starts (state 28, 2801) with the action set of the approach; otherwise only the air flag is set.
void fn_StartBruteClimb(ObjRef actor);
// The rider's sway from his movement since the last frame, into the weights of the four lean layers.
void fn_UpdateRideSway(ObjRef actor);

// With a target: the side place's action (983 for a side other than 0, else 978), mo_PlaceTo the brute's
// channel object 72 or 71, sub-state 2807, out 1; without one nothing, out 0. The try clears out first.
void fn_PlaceAtBruteSide(ObjRef actor, std::int32_t* out, std::int32_t side);
void fn_TryPlaceAtBruteSide(ObjRef actor, std::int32_t* out, std::int32_t side);
// With a target: the variant's push-off action (0 to 2; another plays none), the player facing the brute's
// throw direction, the target and places cleared, the fall start recorded and the push-back behaviour in
// state 29; out 1. Without one nothing, out 0.
void fn_StartBrutePushOff(ObjRef actor, std::int32_t* out, std::int32_t variant);

} // namespace scripts::Talvan
