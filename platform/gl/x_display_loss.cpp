#include "platform/gl/x_display_loss.h"

#include "platform/close_signals.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <atomic>
#include <cstdio>
#include <poll.h>

namespace
{
std::atomic<bool> g_lost{false};
std::atomic<int> g_connection{-1};

void Lost()
{
    if (!g_lost.exchange(true))
    {
        std::fprintf(stderr, "the X display was lost: the game closes\n");
        PLAT_RequestClose();
    }
}

// Said once, by the exit handler; the default handler would end the process here.
int OnIoError(Display*)
{
    return 0;
}

// Runs on the thread whose X call met the loss, perhaps holding Xlib's lock: it only records and asks.
void OnIoErrorExit(Display*, void*)
{
    Lost();
}

// A server going down destroys the window before it closes the connection: requests on the window then
// fail (the default handler would end the process). Any failed request leaves a window that cannot be
// trusted to show frames, so it is taken as the loss. Runs inside Xlib: no X calls here.
int OnError(Display*, XErrorEvent*)
{
    Lost();
    return 0;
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
    g_connection.store(ConnectionNumber(info.info.x11.display));
    XSetErrorHandler(OnError);
    XSetIOErrorHandler(OnIoError);
    XSetIOErrorExitHandler(info.info.x11.display, OnIoErrorExit, nullptr);
}

bool PLAT_DisplayLost()
{
    // A server that ended has closed its end of the connection: seen without reading, before a swap,
    // since the driver's image upload loops for ever on a connection that broke under it.
    const int connection = g_connection.load();
    pollfd end{connection, POLLRDHUP, 0};
    if (!g_lost.load() && connection >= 0 && poll(&end, 1, 0) == 1 && (end.revents & (POLLRDHUP | POLLHUP | POLLERR)))
    {
        Lost();
    }
    return g_lost.load();
}
