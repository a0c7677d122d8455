// stand-in: the engine globals of the main loop; only the display context pointer that the engine
// clock reads.
#pragma once

#include "engine/display/displaycontext.h"

// The game's single display context once the shell has created it; NULL before.
inline DISP_DisplayContext* ENG_DisplayContext = nullptr;
