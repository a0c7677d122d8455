// The demo's cinematic driver: its track.
#pragma once

#include "scripts/demo/democinematicdriver_model.h"

namespace scripts::DemoCinematicDriver
{

// Track 0: sends the cinematic its start message (110) the first time the main actor stands within the
// mark's radius (flat distance), once; at every 4 s of game time sends the feedback manager its shake
// command (message 8, sub-command 10).
int bhv_Frame();

} // namespace scripts::DemoCinematicDriver
