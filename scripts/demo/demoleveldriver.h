// The demo's level driver: its two tracks.
#pragma once

#include "scripts/demo/demoleveldriver_model.h"

namespace scripts::DemoLevelDriver
{

// Track 0: at 2 s of game time it grabs the lever; every frame after it turns it by the lever's own turn
// speed for the main actor (pushing or pulling, whichever turns it up) until the lever is at a stop, then
// lets go, once.
int bhv_TurnLever();
// Track 1: in its first frame it wakes the pickup with a switch-on; at 5 s of game time it sends it the
// collection message, once.
int bhv_CollectPickup();

} // namespace scripts::DemoLevelDriver
