// The swing pole: what the player's models call.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"
#include "scripts/objects/swingpole_model.h"

#include <cstdint>

namespace scripts::SwingPole
{

int bhv_Init();
int bhv_Settle();

// The player takes (types 0 and 1: still; 2: a full swing) or leaves the pole; sparks in every case.
void fn_Grab(ObjRef pole, std::int32_t grabType);
// One frame of the swing towards the player at the position.
void fn_Swing(ObjRef pole, const MATH_Vector& playerPosition);
// One spark entry at the object's position, a little along its sight.
void fn_Sparks(ObjRef object);
// The player leaves: the pole settles from its present sight.
void fn_Release(ObjRef pole);

} // namespace scripts::SwingPole
