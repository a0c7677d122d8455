// What the Silhouette carries: its weapon on its channel 2, and its remains made once where it fell when
// there is ground below.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Silhouette
{

// A weapon of 0 only drops the one carried.
void fn_Weapon_AttachToHand(ObjRef actor, ObjRef weapon);
void fn_Template_SpawnAtActor(ObjRef actor);

} // namespace scripts::Silhouette
