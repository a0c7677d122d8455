// The gl backend's window: one SDL2 window for the main window. Its events become the main window's
// messages (closing it: WM_CLOSE; focus: WM_ACTIVATEAPP); presented frames (drawn by the devices' OpenGL
// context) are copied into its surface through the gamma ramp. Installed as the native window hooks and as
// the drawing context's frame show.
#pragma once

#include "platform/native_window.h"

// A full-screen (popup) window is a borderless window of that size on the current desktop: the desktop's
// mode is never changed.
void PLAT_SdlWindow_Show(HWND window, int width, int height, bool popup);
void PLAT_SdlWindow_Destroy(HWND window);
// Pumps the process's SDL events (platform/sdl/sdl_events.h), on the thread that showed the window.
void PLAT_SdlWindow_Pump();
void PLAT_SdlWindow_Present(HWND window, const BYTE* pixels, UINT width, UINT height, const D3DGAMMARAMP& gamma);
// A presented frame in the devices' drawing context (current on the calling thread), from its colour
// texture: the window reads it without the presenting thread waiting for the frame's drawing to end.
void PLAT_SdlWindow_PresentTexture(HWND window, unsigned texture, UINT width, UINT height, const D3DGAMMARAMP& gamma);
