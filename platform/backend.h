// The backend switch: which implementation stands behind the interactive interfaces (window, display
// device, input, sound, video). Chosen once per process by TVM_BACKEND. "headless" (the default) is always
// there; a backend library adds its own name when it is linked (the GL library adds "gl"). Each interface
// asks PLAT_Backend() when it creates its implementation.
#pragma once

#include <string>

enum class PLAT_BackendKind
{
    Headless,
    Gl,
};

// What a backend library registers (from a static object of its own, so linking it is enough).
struct PLAT_BackendEntry
{
    const char* name;
    PLAT_BackendKind kind;
    // Whether the backend can start in this process (a display, a driver...), or why not; asked once, at
    // selection.
    bool (*available)(std::string* problem);
    // Runs once when the process selects the backend.
    void (*activate)();
};
void PLAT_RegisterBackend(const PLAT_BackendEntry& entry);

// Selects the backend (once per process): false, with the reason (an unknown name with the choices, or why
// the named one cannot start), when TVM_BACKEND names none that starts here. A program checks it before it
// leaves anything behind that a failed start would strand.
bool PLAT_CheckBackend(std::string* problem);
// The selected backend; an unknown or unavailable TVM_BACKEND value ends the process with that reason.
PLAT_BackendKind PLAT_Backend();
// The backend of a name ("headless" or a registered one; an empty name or none is the default), false when
// unknown.
bool PLAT_ParseBackend(const char* name, PLAT_BackendKind* kind);
