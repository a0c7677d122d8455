// stand-in: see halomdf.h.
#include "engine/modifiers/halomdf.h"

#include <algorithm>

void MDF_HaloDraw(MDF_HaloData* halo, float intensity)
{
    if (halo && halo->drawer)
    {
        halo->drawer(halo, std::clamp(intensity, 0.0f, 1.0f));
    }
}
