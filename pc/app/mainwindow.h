// The main window: its class, creation with the display context, its message procedure and the
// watchdog's one-second timer.
#pragma once

#include "platform/message.h"

// Registers the class "TvMTVoA", creates the main window sized for the current display mode (a popup for
// full screen, a captioned window otherwise), creates its display context, then shows it.
void APP_CreateMainWindow(HINSTANCE instance);
// Creates the display context over the main window, lets the renderer be created and binds the context
// to the window.
void APP_CreateDisplayContext();
LRESULT APP_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Timer 77: the game is alive.
void APP_WatchdogTimerProc(HWND window, UINT message, UINT_PTR id, DWORD tickCount);
