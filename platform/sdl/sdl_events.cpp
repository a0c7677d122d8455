#include "platform/sdl/sdl_events.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

namespace
{
struct Listener
{
    PLAT_SdlEventListener function;
    void* user;
    bool removed;
};

std::vector<Listener>& Listeners()
{
    static std::vector<Listener> listeners;
    return listeners;
}

bool g_eventsStarted = false;
} // namespace

void PLAT_Sdl_AddEventListener(PLAT_SdlEventListener listener, void* user)
{
    auto& listeners = Listeners();
    for (const Listener& l : listeners)
    {
        if (l.function == listener && l.user == user && !l.removed)
            return;
    }
    listeners.push_back({listener, user, false});
}

void PLAT_Sdl_RemoveEventListener(PLAT_SdlEventListener listener, void* user)
{
    // Only marked here: a pump may be walking the list; the pump drops marked entries when it ends.
    for (Listener& l : Listeners())
    {
        if (l.function == listener && l.user == user)
            l.removed = true;
    }
}

void PLAT_Sdl_PumpEvents()
{
    if (!g_eventsStarted)
        g_eventsStarted = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    if (!g_eventsStarted)
        return;
    auto& listeners = Listeners();
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        // Indexes, not iterators: a listener may add another one while it runs.
        for (std::size_t i = 0; i < listeners.size(); ++i)
        {
            if (!listeners[i].removed)
                listeners[i].function(event, listeners[i].user);
        }
    }
    std::erase_if(listeners, [](const Listener& l) { return l.removed; });
}
