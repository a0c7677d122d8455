// stand-in: see lightambient.h.
#include "engine/display/lightambient.h"

std::uint32_t DISP_AmbientColour(const DISP_DisplayContext*)
{
    return 0;
}
