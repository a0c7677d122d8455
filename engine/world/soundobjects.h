// The sound side's data of the engine: the game object's sound data record, held by its extended data;
// and two stand-ins.
// stand-in: the main actor's list of world identifiers and the rewind recorder's level word are not built
// yet: the list is empty and the level is 0.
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

// Null for an object without sound data (or without extended data).
OBJ_SoundData* OBJ_GetSoundData(const OBJ_GameObject* object);
// Gives the object (which has extended data) a copy of the record, or with null frees its record; the
// object's removal frees it too.
void OBJ_SetSoundData(OBJ_GameObject* object, const OBJ_SoundData* data);
// The sorted world identifiers of the main actor.
const std::uint32_t* ENG_MainActorWorldIds(int* count);
// Tests set the list; the array is copied.
void ENG_SetMainActorWorldIds(const std::uint32_t* ids, int count);
float VCR_GetLevelWord();
