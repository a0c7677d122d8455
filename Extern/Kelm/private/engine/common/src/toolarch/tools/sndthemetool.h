// stand-in: the theme tool is not built yet: it cannot be made, so a theme plays nothing; the two user
// callbacks are kept for it.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ctool.h"

int SND_CreateThemeTool(CTool** out, const SndFormat& format, SndResource* firstPart, SndResource* nextPart,
                        const SndPar& params);
void SND_SetThemeNearEndCallback(void (*callback)(void* user));
void SND_SetThemePartCallback(void (*callback)(void* user));
// The callbacks last set (null by default).
void (*SND_GetThemeNearEndCallback())(void*);
void (*SND_GetThemePartCallback())(void*);
