// The Pouncer's removal: its track and the procedures that let go of what it holds and of the managers.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Pouncer
{

int bhv_Remove();

// The weapon freed of its holder, taken to the main world and off the actor, then destroyed (destroy 1)
// or dropped on the ground at the actor's position (destroy 0).
void fn_Weapon_Release(ObjRef pouncer, std::int32_t destroy);
void fn_Shield_Destroy(ObjRef pouncer);
// Its attack given back, then each manager left that the universe says is in use.
void fn_Managers_Leave(ObjRef pouncer);

} // namespace scripts::Pouncer
