/*
 * Holds one process-wide table of shell callbacks, empty until set.
 */
#include "menu/menushellhooks.h"

namespace
{
MENU_ShellHooks s_hooks{};
}

void MENU_SetShellHooks(const MENU_ShellHooks& hooks)
{
    s_hooks = hooks;
}

const MENU_ShellHooks& MENU_GetShellHooks()
{
    return s_hooks;
}
