// stand-in: the Silhouette model is not built yet. Setting a spare slot logs its arguments in the player
// stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Silhouette
{

// The spare slot holds the weapon (0: emptied, the weapon it held no longer kept as a spare).
void fn_SpareSlot_Set(ObjRef silhouette, ObjRef weapon, std::int32_t slot);

} // namespace scripts::Silhouette
