// stand-in: the effects manager is not built yet. A controller rumble goes to the player stand-ins' log
// (talvan_calllog.h) while a test records, and plays nothing.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::FX_Manager
{

// Mode 1 queues the pulse after those playing.
void fn_Rumble_Add(ObjRef manager, std::int32_t mode, float seconds, std::int32_t strengthA,
                   std::int32_t strengthB);

} // namespace scripts::FX_Manager
