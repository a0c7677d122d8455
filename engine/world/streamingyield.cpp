// stand-in: see streamingyield.h.
#include "engine/world/streamingyield.h"

namespace
{
// Starts on, and then holds whatever the last setter call stored.
bool g_yieldSwitch = true;
}

bool DynamicLoading_YieldSwitch()
{
    return g_yieldSwitch;
}

void DynamicLoading_SetYieldSwitch(bool on)
{
    g_yieldSwitch = on;
}
