#include "platform/gl/x_display_loss.h"

#include "platform/close_signals.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<bool> g_lost{false};

// Said once, by the exit handler; the default handler would end the process here.
int OnIoError(Display*)
{
    return 0;
}

// Runs on the thread whose X call met the loss, perhaps holding Xlib's lock: it only records and asks.
void OnIoErrorExit(Display*, void*)
{
    if (!g_lost.exchange(true))
    {
        std::fprintf(stderr, "the X display was lost: the game closes\n");
        PLAT_RequestClose();
    }
}
} // namespace

void PLAT_WatchDisplayLoss(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    {
        return;
    }
    XSetIOErrorHandler(OnIoError);
    XSetIOErrorExitHandler(info.info.x11.display, OnIoErrorExit, nullptr);
}

bool PLAT_DisplayLost()
{
    return g_lost.load();
}
