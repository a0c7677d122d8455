// stand-in: see sndcontainers.h.
#include "Extern/Kelm/private/engine/common/src/playback/sndcontainers.h"

// Reads none of its arguments and makes no record, so the functions below have no state to look up
// and ignore the record they are given.
std::intptr_t SND_PlayContainer(SndResource*, std::int32_t, const SndPar&, std::int32_t, std::int32_t,
                                const void*)
{
    return -1;
}

void SND_PauseContainer(std::intptr_t) {}

void SND_ResumeContainer(std::intptr_t) {}

std::int32_t SND_UpdateContainer(std::intptr_t, const SndPar&, const void*)
{
    return 0;
}

std::int32_t SND_StopContainer(std::intptr_t)
{
    return 0;
}

SndReal SND_GetContainerStatus(std::intptr_t)
{
    // As 16.16 fixed point this bit pattern is -1.0.
    return static_cast<SndReal>(0xFFFF0000);
}

std::int32_t SND_IsContainerPlaying(std::intptr_t)
{
    return 0;
}

void SND_CreateThemeManager() {}

void SND_DestroyThemeManager() {}

void SND_StepThemePlayers() {}
