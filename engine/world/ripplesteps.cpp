// stand-in: see ripplesteps.h.
#include "engine/world/ripplesteps.h"

namespace
{
int s_steps;
}

void COL_RippleMaskStep(COL_RippleSurface*)
{
    ++s_steps;
}

void COL_RippleWaveStep(COL_RippleSurface*)
{
    ++s_steps;
}

int COL_RippleStandInSteps()
{
    return s_steps;
}
