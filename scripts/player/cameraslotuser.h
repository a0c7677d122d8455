// The camera-slot user's procedures and registered function.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::CameraSlotUser
{

// The object into the player's camera slot A number mi_SlotA and slot B number mi_SlotB (-1 leaves that
// table alone); the unregister puts nothing in the same slots.
void fn_RegisterSlots(ObjRef object);
void fn_UnregisterSlots(ObjRef object);
// Registers, then deactivates the object.
int bhv_RegisterAndSleep();
// Its removal: out of the slots, so that no slot entry names a removed object.
int bhv_Release();

} // namespace scripts::CameraSlotUser
