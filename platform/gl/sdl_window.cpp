#include "platform/gl/sdl_window.h"

#include "platform/gl/gl_caps.h"
#include "platform/gl/gl_present.h"
#include "platform/gl/x_display_loss.h"
#include "platform/message.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_input.h"
#include "platform/window.h"

#include <SDL2/SDL.h>

#include <memory>
#include <mutex>
#include <thread>

namespace
{
struct SdlWindowState
{
    std::mutex lock; // the device may present from another thread than the window's
    HWND owner = nullptr;
    std::thread::id ownerThread;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<PLAT_GlPresentPass> pass;
};

SdlWindowState& State()
{
    static SdlWindowState state;
    return state;
}

void OnEvent(const SDL_Event& event, void* user)
{
    SdlWindowState& state = *static_cast<SdlWindowState*>(user);
    const HWND owner = state.owner;
    if (!owner)
    {
        return;
    }
    if (event.type == SDL_QUIT)
    {
        PostMessageA(owner, WM_CLOSE, 0, 0);
        return;
    }
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(state.window))
    {
        return;
    }
    switch (event.window.event)
    {
    case SDL_WINDOWEVENT_CLOSE:
        PostMessageA(owner, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        PostMessageA(owner, WM_ACTIVATEAPP, TRUE, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        PostMessageA(owner, WM_ACTIVATEAPP, FALSE, 0);
        break;
    default:
        break;
    }
}

// Draws a frame into the window and shows it. The context is current only while drawing, so whichever
// thread presents next can take it. The caller holds the state's lock.
void DrawFrame(SdlWindowState& state, const BYTE* pixels, UINT width, UINT height, const D3DGAMMARAMP& gamma)
{
    // A swap into a lost display could wait for ever.
    if (PLAT_DisplayLost())
    {
        return;
    }
    SDL_GL_MakeCurrent(state.window, state.context);
    if (!state.pass)
    {
        state.pass = std::make_unique<PLAT_GlPresentPass>();
    }
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(state.window, &drawableWidth, &drawableHeight);
    state.pass->Draw(pixels, width, height, gamma, drawableWidth, drawableHeight);
    SDL_GL_SwapWindow(state.window);
    SDL_GL_MakeCurrent(state.window, nullptr);
}
} // namespace

void PLAT_SdlWindow_Show(HWND window, int width, int height, bool popup)
{
    SdlWindowState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    if (state.window)
    {
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | (popup ? SDL_WINDOW_BORDERLESS : 0);
    const int x = popup ? 0 : SDL_WINDOWPOS_CENTERED;
    const int y = popup ? 0 : SDL_WINDOWPOS_CENTERED;
    state.window =
        SDL_CreateWindow("Talvan of Meravo", x, y, width > 0 ? width : 640, height > 0 ? height : 480, flags);
    if (!state.window)
    {
        return;
    }
    state.context = SDL_GL_CreateContext(state.window);
    if (!state.context)
    {
        SDL_DestroyWindow(state.window);
        state.window = nullptr;
        return;
    }
    // Presentation waits for its own tick of the layer's clock; the swap must not wait again.
    SDL_GL_SetSwapInterval(0);
    // The adapter reports what this context can do.
    PLAT_D3D_SetProfile(
        PLAT_Gl_AdjustProfile(PLAT_D3D_Profile(PLAT_D3DProfileId::Default), PLAT_Gl_QueryFeatures()));
    PLAT_WatchDisplayLoss(state.window);
    state.owner = window;
    state.ownerThread = std::this_thread::get_id();
    PLAT_Sdl_AddEventListener(OnEvent, &state);
    // Keys, mouse and pads come from this window from now on instead of the scripted source.
    PLAT_Sdl_StartInput();
    const BYTE black[4] = {0, 0, 0, 0xFF};
    DrawFrame(state, black, 1, 1, D3DGAMMARAMP{});
}

void PLAT_SdlWindow_Destroy(HWND window)
{
    SdlWindowState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    if (!state.window || state.owner != window)
    {
        return;
    }
    PLAT_Sdl_StopInput();
    PLAT_Sdl_RemoveEventListener(OnEvent, &state);
    if (PLAT_DisplayLost())
    {
        // Nothing can be released on a lost display: the context and the window are dropped, and the pass's
        // GL calls go nowhere without a current context.
        state.pass.reset();
    }
    else
    {
        SDL_GL_MakeCurrent(state.window, state.context);
        state.pass.reset();
        SDL_GL_MakeCurrent(state.window, nullptr);
        SDL_GL_DeleteContext(state.context);
        SDL_DestroyWindow(state.window);
    }
    state.context = nullptr;
    state.window = nullptr;
    state.owner = nullptr;
}

void PLAT_SdlWindow_Pump()
{
    SdlWindowState& state = State();
    {
        std::lock_guard<std::mutex> hold(state.lock);
        if (!state.window || state.ownerThread != std::this_thread::get_id() || PLAT_DisplayLost())
        {
            return;
        }
    }
    // Listeners post messages: the lock is not held while they run.
    PLAT_Sdl_PumpEvents();
}

void PLAT_SdlWindow_Present(HWND window, const BYTE* pixels, UINT width, UINT height,
                            const D3DGAMMARAMP& gamma)
{
    SdlWindowState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    if (state.window && state.owner == window)
    {
        DrawFrame(state, pixels, width, height, gamma);
    }
}
