// The SDL2 input source: keyboard, mouse and SDL_Joystick game pads (raw axes, hats and buttons, so that
// the codes profiles store do not depend on a controller mapping). Its events come through the one SDL
// event pump (platform/sdl/sdl_events.h) and feed the DirectInput devices, the main window's key
// messages and the asynchronous key state in arrival order. The SDL2 window starts it when it opens: from
// then on it is the input source instead of the scripted one. Main thread only.
#pragma once

#include <SDL2/SDL_scancode.h>

// Registers the event listener and becomes the input source. The pads attached when input starts (the
// first DirectInput8Create) are opened then.
void PLAT_Sdl_StartInput();
// Removes the listener, closes the pads and gives the scripted source back.
void PLAT_Sdl_StopInput();
// The DirectInput key code of an SDL scancode; 0 for a key DirectInput has no code for.
unsigned int PLAT_Sdl_DikOfScancode(SDL_Scancode scancode);
