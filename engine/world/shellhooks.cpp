/*
 * Holds the one hook set, all null until the setter replaces it whole.
 */
#include "engine/world/shellhooks.h"

namespace
{
ENG_ShellHooks s_hooks{};
}

void ENG_SetShellHooks(const ENG_ShellHooks& hooks)
{
    s_hooks = hooks;
}

const ENG_ShellHooks& ENG_GetShellHooks()
{
    return s_hooks;
}
