// The backend switch: which implementation stands behind the interactive interfaces (window, display
// device, input, sound, video). Chosen once per process by TVM_BACKEND; only "headless" (the default)
// exists so far. Each interface asks PLAT_Backend() when it creates its implementation.
#pragma once

enum class PLAT_BackendKind
{
    Headless,
};

// The selected backend; an unknown TVM_BACKEND value ends the process with a message naming the choices.
PLAT_BackendKind PLAT_Backend();
// The backend of a name ("headless"; an empty name or none is the default), false when unknown.
bool PLAT_ParseBackend(const char* name, PLAT_BackendKind* kind);
