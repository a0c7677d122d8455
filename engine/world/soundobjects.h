// stand-in: the game object's sound data record, the main actor's list of world identifiers and the rewind
// recorder's level word are not built yet: objects get sound data only when attached here, the list is
// empty and the level is 0.
#pragma once

#include <cstdint>

struct OBJ_GameObject;

struct OBJ_SoundData
{
    // Bit 0: no roll-off of its own; bit 1: no background distance. Also the object's switch value 1.
    std::uint32_t flags;
    float saturation;
    float background;
    float transition;
    float inaudible;
};

// Null for an object without sound data.
OBJ_SoundData* OBJ_GetSoundData(const OBJ_GameObject* object);
// Attaches (or, with null, detaches) the object's sound data; the caller keeps the record.
void OBJ_SetSoundData(const OBJ_GameObject* object, OBJ_SoundData* data);
// The sorted world identifiers of the main actor.
const std::uint32_t* ENG_MainActorWorldIds(int* count);
// Tests set the list; the array is copied.
void ENG_SetMainActorWorldIds(const std::uint32_t* ids, int count);
float VCR_GetLevelWord();
