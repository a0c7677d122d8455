/*
 * Holds the save hooks as one static copy, replaced whole on each set.
 */
#include "engine/ai/aisavehooks.h"

namespace
{
AI_SaveHooks s_hooks{};
}

void AI_SetSaveHooks(const AI_SaveHooks& hooks)
{
    s_hooks = hooks;
}

const AI_SaveHooks& AI_GetSaveHooks()
{
    return s_hooks;
}
