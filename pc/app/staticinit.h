// The process-wide objects that static initialisation builds before WinMain, in a fixed order, and
// destroys at exit in the reverse order.
#pragma once

#include "pc/app/watchdogevents.h"

extern WatchdogEvents APP_Watchdog;
