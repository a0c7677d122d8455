// The kill zone: its registered functions.
#pragma once

#include "scripts/objects/io_killzone_model.h"

namespace scripts::IO_KillZone
{

// Every eleventh frame: the main actor within the radius makes the zone follow it.
int bhv_Watch();
// The player's zone effect on entering and off on leaving, the rumble while inside; back to watching once
// it left beyond the radius.
int bhv_Inside();
int bhv_Init();
int bhv_Kill();

} // namespace scripts::IO_KillZone
