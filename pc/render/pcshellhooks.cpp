/*
 * Keeps the renderer's single hook table, all null until one is set.
 */
#include "pc/render/pcshellhooks.h"

namespace
{
PCShellHooks g_hooks{};
}

void PC_SetShellHooks(const PCShellHooks& hooks)
{
    g_hooks = hooks;
}

const PCShellHooks& PC_GetShellHooks()
{
    return g_hooks;
}
