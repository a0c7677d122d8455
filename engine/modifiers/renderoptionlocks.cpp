/*
 * Keeps the lock bytes in a file-local table that starts out unlocked; locks do not nest, so one
 * clear undoes any number of sets.
 */
#include "engine/modifiers/renderoptionlocks.h"

namespace
{
std::uint8_t g_locks[MDF_RENDER_OPTION_COUNT];
}

int MDF_LockRenderOptionBlend(int id, int lock)
{
    const std::uint8_t value = lock ? 1 : 0;
    if (id == -1)
    {
        for (std::uint8_t& byte : g_locks)
        {
            byte = value;
        }
    }
    else if (id >= 0 && id < MDF_RENDER_OPTION_COUNT)
    {
        g_locks[id] = value;
    }
    return id;
}

int MDF_IsRenderOptionLocked(int id)
{
    return id >= 0 && id < MDF_RENDER_OPTION_COUNT ? g_locks[id] : 0;
}
