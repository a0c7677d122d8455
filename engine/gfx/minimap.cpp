/*
 * Keeps the state of a minimap panel: whether it is open, its modes and the list of objects it
 * follows. Opening and closing only set flags and a time left; the drawing code counts that time
 * down and turns it into a scale. With none of the closed, opening and closing flags set, the
 * panel stands fully open. Tracked objects and their icon numbers live in two parallel arrays that
 * must change together.
 */
#include "engine/gfx/minimap.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectrecords.h"

#include <cstring>

namespace
{
constexpr float kOpenTime = 0.2f;
constexpr float kFlashTime = 2.0f;
constexpr std::uint8_t kNoBlock = 255;
constexpr std::int32_t kApplyAgain = -1;

void Open(GFX_MinimapPanel* panel)
{
    if (panel->panelFlags & GFX_MINIMAP_CLOSED)
    {
        panel->panelFlags = (panel->panelFlags & ~GFX_MINIMAP_CLOSED) | GFX_MINIMAP_OPENING;
        panel->openTimeLeft = panel->openTime;
    }
    else if (panel->panelFlags & GFX_MINIMAP_CLOSING)
    {
        panel->panelFlags = (panel->panelFlags & ~GFX_MINIMAP_CLOSING) | GFX_MINIMAP_OPENING;
        panel->openTimeLeft = panel->openTime - panel->openTimeLeft;
    }
}

void Close(GFX_MinimapPanel* panel)
{
    if (panel->panelFlags & (GFX_MINIMAP_CLOSED | GFX_MINIMAP_CLOSING))
    {
        return;
    }
    // Closing from part-way open takes as long as the opening had taken.
    panel->openTimeLeft =
        (panel->panelFlags & GFX_MINIMAP_OPENING) ? panel->openTime - panel->openTimeLeft : panel->openTime;
    // Cleared only now, because the time left above depends on the opening flag.
    panel->panelFlags = (panel->panelFlags & ~GFX_MINIMAP_OPENING) | GFX_MINIMAP_CLOSING;
}

// Removes the first match at or after first. The last entry fills the gap, so order is not kept,
// and the vacated slot is cleared.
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

void* GFX_CreateMinimapPanel(OBJ_GameObject*)
{
    auto* panel = static_cast<GFX_MinimapPanel*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(GFX_MinimapPanel)));
    std::memset(panel, 0, sizeof *panel);
    panel->openTime = kOpenTime;
    panel->flashingBlock = kNoBlock;
    panel->blockMask = -1;
    panel->appliedMask = kApplyAgain;
    panel->flashTimer = kFlashTime;
    panel->panelFlags = GFX_MINIMAP_CLOSED | GFX_MINIMAP_VARIANT;
    return panel;
}

void GFX_MinimapPanel_SetInt(void* data, std::int32_t number, std::uint16_t, std::int32_t value)
{
    auto* panel = static_cast<GFX_MinimapPanel*>(data);
    if (value != 0 && value != 1)
    {
        return;
    }
    switch (number)
    {
    case 16100:
        value ? Open(panel) : Close(panel);
        break;
    case 16101:
        panel->panelFlags = value ? panel->panelFlags & ~GFX_MINIMAP_VARIANT : panel->panelFlags | GFX_MINIMAP_VARIANT;
        panel->appliedMask = kApplyAgain;
        break;
    case 16102:
        if (value)
        {
            if (panel->panelFlags & GFX_MINIMAP_FIXED)
            {
                // Leaving fixed mode shuts the panel at once, without the closing animation.
                panel->panelFlags = (panel->panelFlags & ~GFX_MINIMAP_FIXED) | GFX_MINIMAP_CLOSED;
            }
        }
        else
        {
            panel->panelFlags |= GFX_MINIMAP_FIXED;
            Open(panel);
        }
        break;
    default:
        break;
    }
}

GFX_MinimapPanel* GFX_SetMinimapObject(GFX_EffectList* list, std::int32_t id, OBJ_GameObject* object, std::int32_t mode,
                                       std::int32_t value)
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
        // Setting the main object of an empty list has to raise the count, or the entry would not
        // be counted as tracked.
        if (panel->trackedCount == 0)
        {
            panel->trackedCount = 1;
        }
        panel->tracked[0] = object;
        panel->trackedIcons[0] = value;
        break;
    case 1:
        // Duplicates are not looked for, and appending to an empty list fills entry 0, the main
        // object.
        if (panel->trackedCount >= 0 && panel->trackedCount < GFX_MINIMAP_TRACKED)
        {
            panel->tracked[panel->trackedCount] = object;
            panel->trackedIcons[panel->trackedCount] = value;
            ++panel->trackedCount;
        }
        break;
    case -1:
        // Searching from 0 means that removing the main object makes the last tracked one the main
        // object.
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
    // Nulled in place instead of removed, so that no icon object moves up to become the main one.
    if (panel->trackedCount > 0 && panel->tracked[0] == object)
    {
        panel->tracked[0] = nullptr;
    }
    // An object tracked more than once leaves every entry.
    for (std::int32_t before = -1; before != panel->trackedCount;)
    {
        // Each pass removes one entry, and a pass that leaves the count unchanged ends the loop:
        // for A, B, B, forgetting B takes the count from 3 to 2 to 1, then stops.
        before = panel->trackedCount;
        RemoveTracked(panel, object, 1);
    }
}
