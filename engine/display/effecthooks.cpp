/*
 * Keeps one copy of the installed hooks, replaced whole at each installation.
 */
#include "engine/display/effecthooks.h"

namespace
{
DISP_EffectHooks g_hooks{};
}

void DISP_SetEffectHooks(const DISP_EffectHooks& hooks)
{
    g_hooks = hooks;
}

const DISP_EffectHooks& DISP_GetEffectHooks()
{
    return g_hooks;
}
