// stand-in: the Silhouette model is not built yet. Taking a spawned shape into a weapon slot and finishing
// the slot log their calls in the player stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Silhouette
{

// The Silhouette takes the copy made at the channel object into the slot.
void fn_Weapon_Set(ObjRef silhouette, std::int32_t slot, ObjRef channel, ObjRef copy, std::int32_t mode);
// Finishes the slot after a spawn attempt, whatever it gave.
void fn_Weapon_DropOnGround(ObjRef silhouette, std::int32_t slot);

} // namespace scripts::Silhouette
