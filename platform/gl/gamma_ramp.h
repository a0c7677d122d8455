// The gamma ramp a presented frame goes through: a ramp of all zeros was never set and stands for the
// identity.
#pragma once

#include "platform/d3d9types.h"

inline D3DGAMMARAMP PLAT_ShownGammaRamp(const D3DGAMMARAMP& gamma)
{
    for (int i = 0; i < 256; ++i)
    {
        if (gamma.red[i] || gamma.green[i] || gamma.blue[i])
        {
            return gamma;
        }
    }
    D3DGAMMARAMP identity;
    for (int i = 0; i < 256; ++i)
    {
        identity.red[i] = identity.green[i] = identity.blue[i] = WORD(i * 257);
    }
    return identity;
}
