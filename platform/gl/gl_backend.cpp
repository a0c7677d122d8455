// The "gl" backend: registered when this library is linked. Where SDL's video starts on a driver that shows
// something it shows the main window; elsewhere it presents offscreen through EGL.
#include "platform/backend.h"
#include "platform/gl/gl_caps.h"
#include "platform/gl/gl_offscreen.h"
#include "platform/gl/gl_present.h"
#include "platform/gl/gl_rasteriser.h"
#include "platform/gl/sdl_window.h"
#include "platform/native_window.h"

#include <SDL2/SDL.h>

#include <mutex>
#include <string>

namespace
{
bool g_videoStarts = false;

// Offscreen presentation: each frame goes through the same last pass into an EGL colour target.
struct Offscreen
{
    std::mutex lock;
    std::unique_ptr<PLAT_GlOffscreen> context;
    std::unique_ptr<PLAT_GlPresentPass> pass;
};

// Never destroyed: a presenting thread may outlive the static objects, and the driver stays loaded.
Offscreen& TheOffscreen()
{
    static Offscreen* const offscreen = new Offscreen;
    return *offscreen;
}

void NoShow(HWND, int, int, bool) {}
void NoDestroy(HWND) {}
void NoPump() {}

void PresentOffscreen(HWND window, const BYTE* pixels, UINT width, UINT height, const D3DGAMMARAMP& gamma)
{
    Offscreen& offscreen = TheOffscreen();
    std::lock_guard<std::mutex> hold(offscreen.lock);
    offscreen.context->Bind(width, height);
    if (!offscreen.pass)
    {
        offscreen.pass = std::make_unique<PLAT_GlPresentPass>();
    }
    offscreen.pass->Draw(pixels, width, height, gamma, int(width), int(height));
    offscreen.context->Release();
}

// SDL's "offscreen" and "dummy" drivers start without a display and show nothing to anyone: taking them
// for a window would only swap the scripted input of such a run for an invisible window's.
bool ShowsAWindow()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0;
}

bool Available(std::string* problem)
{
    // The window shows frames through its own surface: SDL would otherwise draw that surface with an
    // OpenGL renderer of its own (GLX on X11), and a thread cannot hold a GLX and the devices' EGL context
    // in turn.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    g_videoStarts = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    std::string noWindow = g_videoStarts ? "" : SDL_GetError();
    if (g_videoStarts && !ShowsAWindow())
    {
        noWindow = std::string("SDL's video driver \"") + SDL_GetCurrentVideoDriver() + "\" shows nothing";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        g_videoStarts = false;
    }
    if (g_videoStarts)
    {
        return true;
    }
    TheOffscreen().context = PLAT_GlOffscreen::Create();
    if (!TheOffscreen().context)
    {
        *problem = "no display (" + noWindow + ") and EGL cannot start";
        return false;
    }
    return true;
}

void Activate()
{
    // Devices draw through OpenGL in either case; a window only changes where presented frames go. The
    // adapter reports what the drawing context can do.
    PLAT_D3D_SetRasteriserFactory(PLAT_Gl_MakeRasteriser);
    PLAT_GlContextFeatures features{};
    if (PLAT_Gl_DrawingFeatures(&features))
    {
        PLAT_D3D_SetProfile(PLAT_Gl_AdjustProfile(PLAT_D3D_Profile(PLAT_D3DProfileId::Default), features));
    }
    if (g_videoStarts)
    {
        PLAT_SetNativeWindowHooks(
            {PLAT_SdlWindow_Show, PLAT_SdlWindow_Destroy, PLAT_SdlWindow_Pump, PLAT_SdlWindow_Present});
        // The window reads each frame out of the drawing context itself, after the presenting thread has
        // gone on: a read-back there would wait for the whole frame's drawing.
        PLAT_Gl_SetFrameShow(PLAT_SdlWindow_PresentTexture);
        return;
    }
    // Nothing shows the frames: the devices' rasterisers present them without reading them back.
    PLAT_Gl_SetOffscreenPresentation(true);
    PLAT_SetNativeWindowHooks({NoShow, NoDestroy, NoPump, PresentOffscreen});
}

const bool g_registered = []
{
    PLAT_RegisterBackend({"gl", PLAT_BackendKind::Gl, Available, Activate});
    return true;
}();
} // namespace
