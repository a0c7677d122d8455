// The grid blocker: its registered functions.
#pragma once

#include "scripts/objects/io_gridblocker_model.h"

namespace scripts::IO_GridBlocker
{

// The timed toggle (it sends itself 110 or 111 once its delay ran out), then its on and off messages,
// which mark or unmark the cells under its box while a grid is loaded.
int bhv_Messages();
int bhv_Init();
int bhv_Start();

} // namespace scripts::IO_GridBlocker
