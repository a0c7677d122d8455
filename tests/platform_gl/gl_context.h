// The one offscreen OpenGL context of the GL tests.
#pragma once

#include "platform/gl/gl_offscreen.h"

// Kept to the end of the program: terminating EGL unloads the driver, whose own allocations could then no
// longer be told apart (by library name) from the program's. Null when no context can be made here.
PLAT_GlOffscreen* TEST_GlContext();
