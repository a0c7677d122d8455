/*
 * Holds a copy of the engine's hook table and skips the calls made here when their hook is NULL.
 */
#include "engine/loading/loaderhooks.h"

#include "engine/loading/loaderflags.h"
#include "engine/loading/loaderlock.h"

namespace
{
LOA_EngineHooks s_hooks{};
}

void LOA_SetEngineHooks(const LOA_EngineHooks& hooks)
{
    s_hooks = hooks;
}

const LOA_EngineHooks& LOA_GetEngineHooks()
{
    return s_hooks;
}

void LOA_Yield(const char* name, std::uint32_t number)
{
    if (!LOA_SpeedModeEnabled || !s_hooks.yieldPoint)
    {
        return;
    }
    // Only a caller that holds the lock marks its holder as yielding, and the mark is cleared once
    // yieldPoint returns.
    const bool holding = LOA_HoldsLock();
    if (holding)
    {
        LOA_SetHolderYielding(true);
    }
    s_hooks.yieldPoint(name, number, 0);
    if (holding)
    {
        LOA_SetHolderYielding(false);
    }
}

void LOA_RunLoaderToIdle()
{
    if (s_hooks.runLoaderToIdle)
    {
        s_hooks.runLoaderToIdle();
    }
}
