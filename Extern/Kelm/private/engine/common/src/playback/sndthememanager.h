// The theme manager: the list of theme players. A theme's play hands a new theme sequence to the player of
// its link key (made when there is none); the theme tools' two library-wide callbacks run the part changes
// of the player that started their voice.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"

#include <cstdint>

struct SndResource;
struct SndThemePlayer;

// The theme request (the theme sequence), or -1.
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
// The frame step: every player's pending track fade.
void SND_StepThemePlayers();
// The player that holds the request, or null (for tests).
SndThemePlayer* SND_FindThemePlayer(std::intptr_t request);
std::int32_t SND_ThemePlayerCount();
