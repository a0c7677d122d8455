// stand-in: see sndtoolfactory.h.
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndtoolfactory.h"

#include <atomic>

namespace
{
std::atomic<void (*)(void*)> g_nearEnd{nullptr};
std::atomic<void (*)(void*)> g_partStarted{nullptr};
} // namespace

int SND_CreateMemorySampleTool(CTool** out, const void*, const SndFormat&, SndResource*, const SndPar&)
{
    *out = nullptr;
    return -1;
}

int SND_CreateLoopingSampleTool(CTool** out, const SndFormat&, SndResource*, const SndPar&)
{
    *out = nullptr;
    return -1;
}

int SND_CreateThemeTool(CTool** out, const SndFormat&, SndResource*, SndResource*, const SndPar&)
{
    *out = nullptr;
    return -1;
}

void SND_DestroyToolVia(CTool** tool)
{
    if (tool != nullptr && *tool != nullptr)
    {
        auto* stream = static_cast<CToolStream*>(*tool);
        stream->destroy(tool);
        *tool = nullptr;
    }
}

bool SND_InitToolLayer()
{
    return true;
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
