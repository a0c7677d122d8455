// The window's X server can end (the session closes, the server is killed). Xlib then reports an I/O error
// and by default ends the process from inside whatever X call met it, which skips the shutdown, or hangs
// when that call holds a lock the process's exit needs; a request on a window the ending server destroyed
// fails, which by default ends the process too. Watched, either is a close request instead: Xlib marks the
// connection dead (its calls return at once), and the window stops drawing into it.
#pragma once

struct SDL_Window;

// Watches the connection of the window's display (an X11 window; nothing for other drivers).
void PLAT_WatchDisplayLoss(SDL_Window* window);
// True once the watched display was lost: Xlib met the loss, or the server closed the connection (asked
// without a round trip; the first answer true is also a close request).
bool PLAT_DisplayLost();
