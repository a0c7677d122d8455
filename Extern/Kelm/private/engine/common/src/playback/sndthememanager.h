// stand-in: the theme player (sequence of parts, sections, transitions) and the theme tool are not built
// yet: a theme's play answers -1, which frees its handle as any failed play does; the theme manager has
// nothing to create, destroy or step, and no theme request exists for its operations.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"

#include <cstdint>

struct SndResource;

// A theme request, or -1.
std::intptr_t SND_PlayTheme(std::int32_t link, SndResource* resource, const SndPar& par, std::int32_t priority,
                            std::int32_t drop);
void SND_PauseTheme(std::intptr_t request);
void SND_ResumeTheme(std::intptr_t request);
std::int32_t SND_UpdateTheme(std::intptr_t request, const SndPar& par);
std::int32_t SND_StopTheme(std::intptr_t request);
SndReal SND_GetThemeStatus(std::intptr_t request);
std::int32_t SND_IsThemePlaying(std::intptr_t request);
void SND_CreateThemeManager();
void SND_DestroyThemeManager();
void SND_StepThemePlayers();
