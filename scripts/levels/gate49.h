// The gate with weapon pickups, lever turns and a world jump. Procedures take the gate first.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Gate49
{

// The last range slot, from slot 0 on, whose RFrom world is reached (a key missing from the list counts as
// reached); the walk stops at the first slot not reached and at slot 4.
void fn_Gate_GetReachedSlot(ObjRef gate, std::int32_t* out);
// The slot's weapon equipped; event message 257 for slot 3, 260 for slot 7, when shown.
void fn_Gate_GiveWeapon(ObjRef gate, std::int32_t slot);

} // namespace scripts::Gate49
