// stand-in: see sndthemetool.h.
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndthemetool.h"

#include <atomic>

namespace
{
std::atomic<void (*)(void*)> g_nearEnd{nullptr};
std::atomic<void (*)(void*)> g_partStarted{nullptr};
} // namespace

int SND_CreateThemeTool(CTool** out, const SndFormat&, SndResource*, SndResource*, const SndPar&)
{
    *out = nullptr;
    return -1;
}

void SND_SetThemeNearEndCallback(void (*callback)(void* user))
{
    g_nearEnd.store(callback);
}

void SND_SetThemePartCallback(void (*callback)(void* user))
{
    g_partStarted.store(callback);
}

void (*SND_GetThemeNearEndCallback())(void*)
{
    return g_nearEnd.load();
}

void (*SND_GetThemePartCallback())(void*)
{
    return g_partStarted.load();
}
