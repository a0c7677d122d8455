// The two lever locks: their registered functions, one implementation over each lock's rules.
#pragma once

#include "scripts/objects/io_leverlock_model.h"

namespace scripts::IO_LeverLock
{

// Reads the reports: a switch, a lever pushed far enough, two rotating levers at their band and a second
// switch; the parameters 239, 240, 260 and 261 leave the rest of the queue for the next frame.
int bhv_Messages();
int bhv_Init();

} // namespace scripts::IO_LeverLock

namespace scripts::IO_LeverLock2
{

int bhv_Messages();
int bhv_Init();

} // namespace scripts::IO_LeverLock2
