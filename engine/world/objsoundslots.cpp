/*
 * Keeps a fixed table of sounds playing on objects, with at most one sound per object, and
 * remembers where on the object each one started. Playing first clears slots whose sound has
 * ended, then fills a free one. The first table created is also the one shared through the getter.
 */
#include "engine/world/objsoundslots.h"

#include "engine/base/matrix.h"
#include "engine/sound/soundglue.h"
#include "engine/world/gameobject.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

namespace
{
ObjectSoundSlots* g_slots = nullptr;
}

ObjectSoundSlots* SNDG_CreateObjectSoundSlots()
{
    // Without memory the sound side goes on without slots.
    auto* slots = static_cast<ObjectSoundSlots*>(MEM_GetDefaultAllocator()->Malloc(sizeof(ObjectSoundSlots)));
    if (!slots)
    {
        return nullptr;
    }
    SNDG_InitObjectSoundSlots(slots);
    // Later tables do not replace the first; they are only returned to their caller.
    if (!g_slots)
    {
        g_slots = slots;
    }
    return slots;
}

ObjectSoundSlots* SNDG_GetObjectSoundSlots()
{
    return g_slots;
}

void SNDG_InitObjectSoundSlots(ObjectSoundSlots* slots)
{
    for (ObjectSoundSlot& slot : slots->slots)
    {
        slot = {nullptr, -1, MATH_ZeroVector};
    }
}

void SNDG_PurgeObjectSoundSlots(ObjectSoundSlots* slots)
{
    for (ObjectSoundSlot& slot : slots->slots)
    {
        // Empty slots are skipped, so their handle of -1 is never queried.
        if (slot.object && !SNDG_IsSoundPlaying(slot.handle))
        {
            slot = {nullptr, -1, MATH_ZeroVector};
        }
    }
}

void SNDG_FreeObjectSoundSlots(ObjectSoundSlots* slots)
{
    // Clears the shared pointer so the getter does not return freed memory.
    if (slots == g_slots)
    {
        g_slots = nullptr;
    }
    MEM_Free(slots);
}

int SNDG_PlayObjectSoundAt(ObjectSoundSlots* slots, std::uint32_t event, OBJ_GameObject* object,
                           const MATH_Vector* point)
{
    SNDG_PurgeObjectSoundSlots(slots);
    ObjectSoundSlot* free = nullptr;
    for (ObjectSoundSlot& slot : slots->slots)
    {
        // A null object always gives 0: it matches an empty slot here, and a full table has no
        // free slot.
        if (slot.object == object)
        {
            return 0;
        }
        if (!slot.object)
        {
            free = &slot;
        }
    }
    if (!free)
    {
        return 0;
    }
    // The point is kept in the object's own space, so the offset stays meaningful as the object
    // moves.
    MATH_InverseTransformPoint(&free->offset, object->matrices, point);
    free->handle = SNDG_PlayEvent(object, 2, event, 0);
    free->object = object;
    return 1;
}

// Gives the zero vector when the object has no slot. Nothing is purged here, so an ended sound's
// offset is still found until the next purge.
void SNDG_GetObjectSoundOffset(const ObjectSoundSlots* slots, const OBJ_GameObject* object, MATH_Vector* out)
{
    *out = MATH_ZeroVector;
    for (const ObjectSoundSlot& slot : slots->slots)
    {
        if (slot.object == object)
        {
            *out = slot.offset;
            return;
        }
    }
}
