// The native window of a backend that shows one (the gl backend's SDL window). The window layer and the
// device call these; without a backend that installed hooks (headless) they do nothing.
#pragma once

#include "platform/d3d9types.h"
#include "platform/wintypes.h"

struct PLAT_NativeWindowHooks
{
    // A top-level window became visible for the first time; `popup` for a full-screen (frameless) style.
    void (*show)(HWND window, int width, int height, bool popup);
    void (*destroy)(HWND window);
    // Turns pending native events into window messages; called by the message functions.
    void (*pump)();
    // A presented frame of A8R8G8B8 pixels (packed rows) for the window, with the gamma ramp to apply.
    void (*present)(HWND window, const BYTE* pixels, UINT width, UINT height, const D3DGAMMARAMP& gamma);
};

void PLAT_SetNativeWindowHooks(const PLAT_NativeWindowHooks& hooks);

void PLAT_NativeShow(HWND window, int width, int height, bool popup);
void PLAT_NativeDestroy(HWND window);
void PLAT_NativePump();
void PLAT_NativePresent(HWND window, const BYTE* pixels, UINT width, UINT height, const D3DGAMMARAMP& gamma);
// Whether a backend takes presented frames (so that the device need not write their pixels otherwise).
bool PLAT_NativePresentWanted();
