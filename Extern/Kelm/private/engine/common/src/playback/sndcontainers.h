// stand-in: the container players (sequence, switch, random, MultiLayer, theme) and the theme manager are
// not built yet: a container play answers -1, which frees its handle as any failed play does; the theme
// manager has nothing to create, destroy or step.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"

#include <cstdint>

struct SndResource;

// A play record, or -1.
std::intptr_t SND_PlayContainer(SndResource* resource, std::int32_t link, const SndPar& par,
                                std::int32_t priority, std::int32_t drop, const void* dynamicValues);
void SND_PauseContainer(std::intptr_t record);
void SND_ResumeContainer(std::intptr_t record);
std::int32_t SND_UpdateContainer(std::intptr_t record, const SndPar& par, const void* dynamicValues);
std::int32_t SND_StopContainer(std::intptr_t record);
SndReal SND_GetContainerStatus(std::intptr_t record);
std::int32_t SND_IsContainerPlaying(std::intptr_t record);
void SND_CreateThemeManager();
void SND_DestroyThemeManager();
void SND_StepThemePlayers();
