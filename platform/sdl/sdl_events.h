// The one SDL2 event pump of the process. The window, the input devices and anything else that reads SDL
// events register a listener here, so that a single SDL_PollEvent loop serves them all and no event is
// taken by one reader from under another. Main thread only, as SDL's event queue wants.
#pragma once

#include <SDL2/SDL_events.h>

using PLAT_SdlEventListener = void (*)(const SDL_Event& event, void* user);

// Listeners are called in the order they were added; adding the same pair twice adds it once.
void PLAT_Sdl_AddEventListener(PLAT_SdlEventListener listener, void* user);
// Safe from inside a listener: a removed listener gets no further event, even from the current pump.
void PLAT_Sdl_RemoveEventListener(PLAT_SdlEventListener listener, void* user);
// Takes every pending event and hands each to every listener. Starts SDL's event subsystem on first use.
void PLAT_Sdl_PumpEvents();
