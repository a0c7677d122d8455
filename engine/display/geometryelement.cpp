// stand-in: see geometryelement.h.
#include "engine/display/geometryelement.h"

// Ignores its argument, so even a null context is accepted.
const MATH_Vector* DISP_CurrentNormals(const DISP_DisplayContext*)
{
    return nullptr;
}
