// How far an enemy sees ahead: the distance to what a ray along its sight meets, when that object is marked
// for the camera's near shots.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Enemies
{

// A ray of 13 times the actor's sight from its position, the main actor left out: the distance to the hit
// point when the object hit carries misc flag 2; -1 without a hit, for another object, or without an actor.
void fnf_GetProbeDistance(ObjRef actor, float* out);

} // namespace scripts::Enemies
