// What the Silhouette carries: its weapon on its channel 2, and its remains made once where it fell when
// there is ground below.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

namespace scripts::Silhouette
{

// A weapon of 0 only drops the one carried.
void fn_Weapon_AttachToHand(ObjRef actor, ObjRef weapon);
void fn_Template_SpawnAtActor(ObjRef actor);
// The last hit point of the ray from the point along the vector, (0, 0, 0) when it hits nothing.
void fn_RayCast(ObjRef actor, MATH_Vector* out, const MATH_Vector& from, const MATH_Vector& vector);

} // namespace scripts::Silhouette
