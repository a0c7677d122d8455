// The sound side's data of the engine: the game object's sound data record, held by its extended data; the
// worlds the main actor is in, which the silenced-object test searches; and the rewind recorder's level.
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
// The sorted identifiers of the merged worlds whose object tables hold the main actor (by the synchronous
// loads and by the streaming loader); empty without a main actor. Rebuilt once the frame's clock has moved.
const std::uint32_t* ENG_MainActorWorldIds(int* count);
// The rewind recorder's rewind speed, the level its sounds follow; 0 without a recorder.
float VCR_GetLevelWord();
