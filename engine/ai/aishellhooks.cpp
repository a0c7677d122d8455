/*
 * Keeps the shell's hook table by value; every hook is null until set.
 */
#include "engine/ai/aishellhooks.h"

namespace
{
AI_ShellHooks s_hooks{};
}

void AI_SetShellHooks(const AI_ShellHooks& hooks)
{
    s_hooks = hooks;
}

const AI_ShellHooks& AI_GetShellHooks()
{
    return s_hooks;
}
