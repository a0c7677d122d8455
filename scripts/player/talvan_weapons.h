// The player's weapons: where each of the two weapons sits (hand position 0 sheathed, 1 drawn by a layer
// pose over a sheathed stance, 2 in the hand, 3 sheathed by a layer pose over a drawn stance).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// The main weapon's hand position is 2; 2 or 3; 1 or 3.
void fn_IsMainWeaponDrawnIdle(ObjRef actor, std::int32_t* out);
void fn_IsMainWeaponInHandBase(ObjRef actor, std::int32_t* out);
void fn_IsMainWeaponPosing(ObjRef actor, std::int32_t* out);
// The second weapon's hand position is 2; a second weapon held, in position 2, outside sub-state 1000.
void fn_IsSecondWeaponDrawnIdle(ObjRef actor, std::int32_t* out);
void fn_IsSecondWeaponReady(ObjRef actor, std::int32_t* out);

} // namespace scripts::Talvan
