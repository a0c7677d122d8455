#include "engine/gfx/minimap.h"

#include "engine/gfx/effect.h"
#include "engine/gfx/effectrecords.h"

namespace
{
void RemoveTracked(GFX_MinimapPanel* panel, const OBJ_GameObject* object, std::int32_t first)
{
    for (std::int32_t i = first; i < panel->trackedCount; ++i)
    {
        if (panel->tracked[i] == object)
        {
            const std::int32_t last = --panel->trackedCount;
            panel->tracked[i] = panel->tracked[last];
            panel->trackedIcons[i] = panel->trackedIcons[last];
            panel->tracked[last] = nullptr;
            panel->trackedIcons[last] = 0;
            return;
        }
    }
}
} // namespace

GFX_MinimapPanel* GFX_SetMinimapObject(GFX_EffectList* list, std::int32_t id, OBJ_GameObject* object,
                                       std::int32_t mode, std::int32_t value)
{
    GFX_Effect* effect = GFX_FindEffect(list, id);
    if (!effect || effect->kind != GFX_KIND_MINIMAP)
    {
        return nullptr;
    }
    auto* panel = static_cast<GFX_MinimapPanel*>(effect->data);
    switch (mode)
    {
    case 0:
        if (panel->trackedCount == 0)
        {
            panel->trackedCount = 1;
        }
        panel->tracked[0] = object;
        panel->trackedIcons[0] = value;
        break;
    case 1:
        if (panel->trackedCount >= 0 && panel->trackedCount < GFX_MINIMAP_TRACKED)
        {
            panel->tracked[panel->trackedCount] = object;
            panel->trackedIcons[panel->trackedCount] = value;
            ++panel->trackedCount;
        }
        break;
    case -1:
        RemoveTracked(panel, object, 0);
        break;
    default:
        break;
    }
    return panel;
}

void GFX_ForgetMinimapObject(void* data, const OBJ_GameObject* object)
{
    auto* panel = static_cast<GFX_MinimapPanel*>(data);
    if (panel->trackedCount > 0 && panel->tracked[0] == object)
    {
        panel->tracked[0] = nullptr;
    }
    // An object tracked more than once leaves every entry.
    for (std::int32_t before = -1; before != panel->trackedCount;)
    {
        before = panel->trackedCount;
        RemoveTracked(panel, object, 1);
    }
}
