// Randoms: an element picked by weight (with a silence probability and no-repeat rules), or shuffled so
// each plays once per round. Picks use the game's C-library generator.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"

#include <cstdint>

struct SndPlayHandle;
struct SndResource;

struct SndRandomRecord
{
    SndPlayHandle* handle;
    SndResource* resource;
    std::int32_t nothingChosen;
};

// rand() / 32767 of the maximum.
SndReal SND_RandomFraction(SndReal maximum);
// The picked element's index, or -1 for silence or nothing left.
std::int32_t SND_PickRandom(SndResource& resource);
std::intptr_t SND_PlayRandom(std::int32_t link, SndResource* resource, const SndPar& par, std::int32_t priority,
                             std::int32_t drop, const void* dynamicValues);
std::int32_t SND_UpdateRandom(std::intptr_t record, const SndPar& par, const void* dynamicValues);
std::int32_t SND_IsRandomPlaying(std::intptr_t record);
std::int32_t SND_StopRandom(std::intptr_t record);
void SND_PauseRandom(std::intptr_t record);
void SND_ResumeRandom(std::intptr_t record);
SndReal SND_GetRandomStatus(std::intptr_t record);
