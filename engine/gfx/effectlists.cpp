// stand-in: see effectlists.h.
#include "engine/gfx/effectlists.h"

namespace
{
// One count for all worlds, never reset here; callers compare values before and after.
std::uint32_t g_flushes = 0;
}

void GFX_FlushEffectList(WOR_World* world)
{
    ++g_flushes;
}

std::uint32_t GFX_EffectListFlushCount()
{
    return g_flushes;
}

void GFX_RenderEffects(void* list, int mode) {}

void GFX_DestroyAllEffects(void* list, std::uint32_t reason) {}

void GFX_ClearKind16Indexes(void* list) {}
