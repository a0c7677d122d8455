/*
 * Delays the freeing of visuals by holding them in a ring until the frame counter has moved on far
 * enough. Queueing detaches the visual from its object, and the flush frees entries from the
 * oldest on, stopping at the first that is not yet due unless forced. The removal mark shares this
 * state: removals begun while another is open, and those of generated objects, queue their visuals
 * while the ring is on.
 */
#include "engine/world/visualring.h"
#include "engine/display/display.h"
#include "engine/display/partgenentries.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

namespace
{
// 512 entries; full when the write index plus one meets the read index, so 511 at most.
constexpr int kRingSize = 512;
constexpr std::uint32_t kFramesKept = 4;

struct RingEntry
{
    OBJ_Visual* visual;
    std::uint32_t frame;
};

RingEntry g_ring[kRingSize];
int g_read = 0;
int g_write = 0;
bool g_ringOn = false;
bool g_removing = false;
} // namespace

void OBJ_SetDeferredVisualDeletion(bool on)
{
    g_ringOn = on;
}

void OBJ_QueueVisualDeletion(OBJ_GameObject* object)
{
    if (!(object->identityFlags & OBJ_ID_VISUAL) || !object->base || !object->base->visual)
    {
        return;
    }
    const int next = (g_write + 1) % kRingSize;
    if (next == g_read)
    {
        // With the ring full the object keeps its visual and its flag, so ownership does not
        // change.
        return;
    }
    g_ring[g_write] = {object->base->visual, DISP_FrameCounter() + kFramesKept};
    object->identityFlags &= ~OBJ_ID_VISUAL;
    object->base->visual = nullptr;
    g_write = next;
}

void OBJ_FlushDeferredVisuals(int force)
{
    const std::uint32_t now = DISP_FrameCounter();
    while (g_read != g_write)
    {
        RingEntry& entry = g_ring[g_read];
        // The signed difference survives a wrap of the counter: due at 2 with now at 0xFFFFFFFF
        // gives 3, still waiting.
        if (!force && static_cast<std::int32_t>(entry.frame - now) > 0)
        {
            return;
        }
        OBJ_FreeVisual(entry.visual);
        entry = {nullptr, 0};
        g_read = (g_read + 1) % kRingSize;
    }
    g_read = g_write = 0;
}

int OBJ_DeferredVisualCount()
{
    return (g_write - g_read + kRingSize) % kRingSize;
}

int OBJ_DeferredReadIndex()
{
    return g_read;
}

int OBJ_DeferredWriteIndex()
{
    return g_write;
}

void OBJ_FreeVisual(OBJ_Visual* visual)
{
    if (!visual)
    {
        return;
    }
    if (DISP_GraphicObjectTypeIndex(visual->graphicObject) == DISP_TYPE_PARTICLE_GENERATOR)
    {
        DISP_PartGen_DestroyInstance(visual);
    }
    DISP_ReleaseGraphicObject(visual->graphicObject);
    DISP_ReleaseGraphicObject(visual->material);
    DISP_VisualReleaseExtras(visual, true);
    MEM_Free(visual);
}

bool OBJ_BeginRemoval(OBJ_GameObject* object)
{
    if (g_ringOn && (g_removing || (object->identityFlags & OBJ_ID_GENERATED)))
    {
        OBJ_QueueVisualDeletion(object);
    }
    if (g_removing)
    {
        // The outer removal holds the mark, so just the caller that got true should end it.
        return false;
    }
    g_removing = true;
    return true;
}

void OBJ_EndRemoval()
{
    g_removing = false;
}
