// stand-in: see sndthememanager.h.
#include "Extern/Kelm/private/engine/common/src/playback/sndthememanager.h"

std::intptr_t SND_PlayTheme(std::int32_t, SndResource*, const SndPar&, std::int32_t, std::int32_t)
{
    return -1;
}

void SND_PauseTheme(std::intptr_t) {}

void SND_ResumeTheme(std::intptr_t) {}

std::int32_t SND_UpdateTheme(std::intptr_t, const SndPar&)
{
    return 0;
}

std::int32_t SND_StopTheme(std::intptr_t)
{
    return 0;
}

SndReal SND_GetThemeStatus(std::intptr_t)
{
    return static_cast<SndReal>(0xFFFF0000);
}

std::int32_t SND_IsThemePlaying(std::intptr_t)
{
    return 0;
}

void SND_CreateThemeManager() {}

void SND_DestroyThemeManager() {}

void SND_StepThemePlayers() {}
