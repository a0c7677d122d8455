// The gate with a weapon taken together with a copy of a holder's item, and travel to a fixed world. Procedures
// take the gate first.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Gate136
{

// The weapon of slot 2 equipped (event screen 256 when shown); then, with a main actor, a copy of the item at
// index 5 of the holder under 4004 made at the holder's place and handed to him.
void fn_Gate_GiveHolderWeapon(ObjRef gate);
// The main actor moved into the world 0x11004abe; then 110 with +44 2 to the object of global id 1.
void fn_Gate_TravelToFixedWorld(ObjRef gate);
// The holder's object reference at byte 728 + 4 x index for an index from 0 to 24; none otherwise.
void fn_GetHolderItem(ObjRef holder, ObjRef* out, std::int32_t index);

} // namespace scripts::Gate136
