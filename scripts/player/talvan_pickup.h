// The second weapon from the ground and its throw's start.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// Found 1 when a weapon lies within 0.8 of the player and 0.3 of his height (the offer is set either way);
// with a second weapon held or in sub-state 1000, nothing is looked for and the offer stays.
void fn_FindPickUpObject(ObjRef actor, std::int32_t* found);
// The offered weapon picked up by the quarter it lies in, at most once every 0.8 s of real time.
void fn_StartPickUp(ObjRef actor);
// The throw's wind-up (at full power, or charging), or the close second-weapon move on an enemy within
// 2.5 and 60 degrees of the stick direction.
void fn_StartThrow(ObjRef actor, std::int32_t full);

} // namespace scripts::Talvan
