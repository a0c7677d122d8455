// The game's entry point, its start-up sequence and its shutdown.
#pragma once

#include "platform/wintypes.h"

// Makes the executable's folder the current folder, starts up, runs the main loop unless start-up set an
// error code, shuts down and returns the error code (0 after a normal end).
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int show);
// Brings every part up in a fixed order and stops at the first fatal error, leaving its error code.
void APP_Init();
// Releases what start-up built, in a fixed order; safe after a start-up that stopped at any step.
void APP_Shutdown();
