// stand-in: the Silhouette model is not built yet. Its weapon slots (setting a spare slot, taking a spawned
// shape into a slot, finishing a slot) log their calls in the player stand-ins' log (talvan_calllog.h) while
// a test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Silhouette
{

// The spare slot holds the weapon (0: emptied, the weapon it held no longer kept as a spare).
void fn_SpareSlot_Set(ObjRef silhouette, ObjRef weapon, std::int32_t slot);
// The Silhouette takes the copy made at the channel object into the slot.
void fn_Weapon_Set(ObjRef silhouette, std::int32_t slot, ObjRef channel, ObjRef copy, std::int32_t mode);
// Finishes the slot after a spawn attempt, whatever it gave.
void fn_Weapon_DropOnGround(ObjRef silhouette, std::int32_t slot);
// The carried weapon let go.
void fn_Weapon_Drop(ObjRef silhouette);

} // namespace scripts::Silhouette
