#include "platform/gl/sdl_window.h"

#include "platform/gl/gamma_ramp.h"
#include "platform/gl/gl_frame_read.h"
#include "platform/gl/gl_offscreen.h"
#include "platform/gl/x_display_loss.h"
#include "platform/message.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_input.h"
#include "platform/window.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// A presented frame waiting for the window.
struct PendingFrame
{
    HWND window = nullptr;
    bool waiting = false;
    std::vector<BYTE> pixels; // the presenter's rows, or those read from
    PLAT_GlFrameRead read;    // the frame in the drawing context, when pending
    UINT width = 0;
    UINT height = 0;
    D3DGAMMARAMP gamma{};
};

struct SdlWindowState
{
    std::mutex lock; // SDL's calls and the fields below
    HWND owner = nullptr;
    std::thread::id ownerThread;
    SDL_Window* window = nullptr;
    SDL_Surface* frame = nullptr; // a frame through the ramp that cannot go straight into the window
    // The window presented to, read without the lock: a present never waits for a frame being shown.
    std::atomic<HWND> shownOwner{nullptr};

    // Frames go into the window on a thread of their own (the ramp and the X server's copy take about a
    // millisecond a frame), so the device draws its next frame meanwhile. Only the newest waiting frame is
    // shown.
    std::mutex pendingLock;
    std::condition_variable pendingChanged;
    PendingFrame pending;
    bool stopShowing = false;
    std::thread shower;
    // While the shower reads a frame out of the drawing context, nothing draws into its texture: the next
    // present waits for the read (which has long ended by then as a rule).
    bool reading = false;
    std::condition_variable readEnded;

    ~SdlWindowState() { StopShowing(); }
    void StopShowing()
    {
        {
            std::lock_guard<std::mutex> hold(pendingLock);
            stopShowing = true;
            pending.waiting = false;
            pending.read = PLAT_GlFrameRead();
        }
        pendingChanged.notify_all();
        if (shower.joinable())
        {
            shower.join();
        }
    }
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

// Each channel's 8-bit value through its ramp, rounded to 8 bits.
struct RampTables
{
    BYTE red[256];
    BYTE green[256];
    BYTE blue[256];
};

RampTables Tables(const D3DGAMMARAMP& gamma)
{
    const D3DGAMMARAMP shown = PLAT_ShownGammaRamp(gamma);
    auto level = [](WORD value) { return BYTE((unsigned(value) * 255 + 32767) / 65535); };
    RampTables tables;
    for (int i = 0; i < 256; ++i)
    {
        tables.red[i] = level(shown.red[i]);
        tables.green[i] = level(shown.green[i]);
        tables.blue[i] = level(shown.blue[i]);
    }
    return tables;
}

// The frame's pixels through the ramp into a surface of the frame's size whose pixels are B, G, R and
// alpha or unused bytes in memory (ARGB8888 or XRGB8888 on a little-endian machine), as the device's
// colours are; alpha shows as opaque.
void ThroughRamp(const BYTE* pixels, UINT width, UINT height, const RampTables& tables, SDL_Surface* to)
{
    for (UINT y = 0; y < height; ++y)
    {
        const BYTE* from = pixels + std::size_t(y) * width * 4;
        BYTE* row = static_cast<BYTE*>(to->pixels) + std::size_t(y) * std::size_t(to->pitch);
        for (UINT x = 0; x < width; ++x, from += 4, row += 4)
        {
            row[0] = tables.blue[from[0]];
            row[1] = tables.green[from[1]];
            row[2] = tables.red[from[2]];
            row[3] = 0xFF;
        }
    }
}

// Shows a frame in the window: the frame's pixels through the gamma ramp go into the window's own surface,
// scaled to the window's size where it differs. The frames are drawn elsewhere (by the devices' OpenGL
// context): a second context for the window would only upload each frame again and draw it once more.
// The caller holds the state's lock.
void ShowFrame(SdlWindowState& state, const BYTE* pixels, UINT width, UINT height, const D3DGAMMARAMP& gamma)
{
    // An X call on a lost display could wait for ever: asked right before each (the window's surface is
    // made on first use), so that a loss during the ramp's work is seen too.
    if (PLAT_DisplayLost())
    {
        return;
    }
    SDL_Surface* window = SDL_GetWindowSurface(state.window);
    if (!window)
    {
        return;
    }
    const RampTables tables = Tables(gamma);
    const Uint32 format = window->format->format;
    if (UINT(window->w) == width && UINT(window->h) == height &&
        (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888))
    {
        // A frame of the window's size and layout goes straight in: no copy of it to blit.
        ThroughRamp(pixels, width, height, tables, window);
    }
    else
    {
        if (!state.frame || UINT(state.frame->w) != width || UINT(state.frame->h) != height)
        {
            SDL_FreeSurface(state.frame);
            state.frame = SDL_CreateRGBSurfaceWithFormat(0, int(width), int(height), 32, SDL_PIXELFORMAT_ARGB8888);
        }
        if (!state.frame)
        {
            return;
        }
        ThroughRamp(pixels, width, height, tables, state.frame);
        SDL_SetSurfaceBlendMode(state.frame, SDL_BLENDMODE_NONE);
        if (window->w == state.frame->w && window->h == state.frame->h)
        {
            SDL_BlitSurface(state.frame, nullptr, window, nullptr);
        }
        else
        {
            SDL_BlitScaled(state.frame, nullptr, window, nullptr);
        }
    }
    if (PLAT_DisplayLost())
    {
        return;
    }
    SDL_UpdateWindowSurface(state.window);
}

// Reads a frame of the drawing context into its pixels, through a context of the shower's own that shares
// its objects (made on the first such frame); false when they cannot be had.
bool ReadFrame(PendingFrame* frame, std::unique_ptr<PLAT_GlOffscreen>* reader)
{
    if (!*reader)
    {
        PLAT_GlOffscreen* drawing = PLAT_GlOffscreen::Drawing();
        *reader = drawing ? drawing->Sharing() : nullptr;
        if (*reader && !(*reader)->MakeCurrent())
        {
            reader->reset();
        }
    }
    return *reader && frame->read.Read(&frame->pixels);
}

// The shower thread's loop: each waiting frame into the window it was presented to, while that shows. The
// wait for a frame of the drawing context is made without the state's lock, which the thread pumping
// the window's events takes.
void ShowFrames(SdlWindowState& state)
{
    std::unique_ptr<PLAT_GlOffscreen> reader;
    PendingFrame showing;
    for (;;)
    {
        {
            std::unique_lock<std::mutex> hold(state.pendingLock);
            state.pendingChanged.wait(hold, [&] { return state.stopShowing || state.pending.waiting; });
            if (state.stopShowing)
            {
                return;
            }
            std::swap(showing, state.pending);
            state.pending.waiting = false;
            state.reading = showing.read.Pending();
        }
        bool shows = true;
        if (showing.read.Pending())
        {
            shows = ReadFrame(&showing, &reader);
            {
                std::lock_guard<std::mutex> hold(state.pendingLock);
                state.reading = false;
            }
            state.readEnded.notify_all();
        }
        if (shows)
        {
            std::lock_guard<std::mutex> hold(state.lock);
            if (state.window && state.owner == showing.window)
            {
                ShowFrame(state, showing.pixels.data(), showing.width, showing.height, showing.gamma);
            }
        }
    }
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
    const Uint32 flags = SDL_WINDOW_SHOWN | (popup ? SDL_WINDOW_BORDERLESS : 0);
    const int x = popup ? 0 : SDL_WINDOWPOS_CENTERED;
    const int y = popup ? 0 : SDL_WINDOWPOS_CENTERED;
    state.window =
        SDL_CreateWindow("Talvan of Meravo", x, y, width > 0 ? width : 640, height > 0 ? height : 480, flags);
    if (!state.window)
    {
        return;
    }
    PLAT_WatchDisplayLoss(state.window);
    state.owner = window;
    state.ownerThread = std::this_thread::get_id();
    PLAT_Sdl_AddEventListener(OnEvent, &state);
    // Keys, mouse and pads come from this window from now on instead of the scripted source.
    PLAT_Sdl_StartInput();
    const BYTE black[4] = {0, 0, 0, 0xFF};
    ShowFrame(state, black, 1, 1, D3DGAMMARAMP{});
    {
        std::lock_guard<std::mutex> hold(state.pendingLock);
        state.stopShowing = false;
    }
    state.shower = std::thread(ShowFrames, std::ref(state));
    state.shownOwner = window;
}

void PLAT_SdlWindow_Destroy(HWND window)
{
    SdlWindowState& state = State();
    {
        std::lock_guard<std::mutex> hold(state.lock);
        if (!state.window || state.owner != window)
        {
            return;
        }
    }
    // The shower takes the lock for each frame: it ends outside it.
    state.shownOwner = nullptr;
    state.StopShowing();
    std::lock_guard<std::mutex> hold(state.lock);
    PLAT_Sdl_StopInput();
    PLAT_Sdl_RemoveEventListener(OnEvent, &state);
    // The frame's surface is the process's own memory; nothing can be released on a lost display, so the
    // window is dropped there.
    SDL_FreeSurface(state.frame);
    state.frame = nullptr;
    if (!PLAT_DisplayLost())
    {
        SDL_DestroyWindow(state.window);
    }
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

void PLAT_SdlWindow_Present(HWND window, const BYTE* pixels, UINT width, UINT height, const D3DGAMMARAMP& gamma)
{
    SdlWindowState& state = State();
    if (window == nullptr || state.shownOwner != window)
    {
        return;
    }
    {
        std::lock_guard<std::mutex> hold(state.pendingLock);
        if (state.stopShowing)
        {
            return;
        }
        PendingFrame& frame = state.pending;
        frame.window = window;
        frame.waiting = true;
        frame.pixels.assign(pixels, pixels + std::size_t(width) * height * 4);
        frame.read = PLAT_GlFrameRead();
        frame.width = width;
        frame.height = height;
        frame.gamma = gamma;
    }
    state.pendingChanged.notify_one();
}

void PLAT_SdlWindow_PresentTexture(HWND window, unsigned texture, UINT width, UINT height, const D3DGAMMARAMP& gamma)
{
    SdlWindowState& state = State();
    {
        std::unique_lock<std::mutex> hold(state.pendingLock);
        // The presentation has just given the back buffer the texture of the frame before, which the shower
        // may still be reading: the device draws into it once this returns, shown or not.
        state.readEnded.wait(hold, [&] { return !state.reading; });
        if (window == nullptr || state.shownOwner != window || state.stopShowing)
        {
            return;
        }
        // A frame still waiting is never read: this one replaces it.
        PendingFrame& frame = state.pending;
        frame.window = window;
        frame.waiting = true;
        frame.read = PLAT_GlFrameRead(texture, width, height);
        frame.width = width;
        frame.height = height;
        frame.gamma = gamma;
    }
    state.pendingChanged.notify_one();
}
