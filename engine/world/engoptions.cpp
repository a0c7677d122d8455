// stand-in: see engoptions.h.
#include "engine/world/engoptions.h"

namespace
{
int g_bloodOff = 0;
} // namespace

void ENG_SetBloodOff(int off)
{
    g_bloodOff = off;
}

int ENG_IsBloodOff()
{
    return g_bloodOff;
}
