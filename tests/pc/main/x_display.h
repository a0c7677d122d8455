// What the X server the tests run under shows (kept apart from the platform headers, whose names clash
// with Xlib's).
#pragma once

// Whether DISPLAY names an X server that answers.
bool XDisplayAvailable();
// Whether a window of that title exists on the display.
bool XWindowTitled(const char* title);
