// The object sound slots: four sounds that play at a point fixed in an object's own frame, one per
// object at a time.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;

struct ObjectSoundSlot
{
    OBJ_GameObject* object; // null when free
    std::int32_t handle;    // -1 when free
    MATH_Vector offset;     // where the sound plays, in the object's frame
};

inline constexpr int SNDG_OBJECT_SOUND_SLOTS = 4;

struct ObjectSoundSlots
{
    ObjectSoundSlot slots[SNDG_OBJECT_SOUND_SLOTS];
};

// A table of free slots from the default engine allocator; null when there is no memory for it.
ObjectSoundSlots* SNDG_CreateObjectSoundSlots();
// The engine's table; null until one is made.
ObjectSoundSlots* SNDG_GetObjectSoundSlots();
void SNDG_InitObjectSoundSlots(ObjectSoundSlots* slots);
// Frees the slots whose sound has ended.
void SNDG_PurgeObjectSoundSlots(ObjectSoundSlots* slots);
void SNDG_FreeObjectSoundSlots(ObjectSoundSlots* slots);
// 1 when the event was started at the world point on the object, 0 when the object already plays a
// slot sound or no slot is free.
int SNDG_PlayObjectSoundAt(ObjectSoundSlots* slots, std::uint32_t event, OBJ_GameObject* object,
                           const MATH_Vector* point);
// The offset of the object's slot, or the zero vector.
void SNDG_GetObjectSoundOffset(const ObjectSoundSlots* slots, const OBJ_GameObject* object, MATH_Vector* out);
