// stand-in: the software-rendering tools (sample, looping, theme and synth tools) are not built yet: every
// factory fails, which the sound manager treats as a tool that could not be made; the tool layer starts.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ctool.h"

#include <cstdint>

int SND_CreateMemorySampleTool(CTool** out, const void* partDescriptor, const SndFormat& format,
                               SndResource* resource, const SndPar& params);
int SND_CreateLoopingSampleTool(CTool** out, const SndFormat& format, SndResource* resource,
                                const SndPar& params);
int SND_CreateThemeTool(CTool** out, const SndFormat& format, SndResource* firstPart, SndResource* nextPart,
                        const SndPar& params);
// Calls the destroy helper kept in the tool.
void SND_DestroyToolVia(CTool** tool);
bool SND_InitToolLayer();
void SND_SetThemeNearEndCallback(void (*callback)(void* user));
void SND_SetThemePartCallback(void (*callback)(void* user));
// The callbacks last set (null by default).
void (*SND_GetThemeNearEndCallback())(void*);
void (*SND_GetThemePartCallback())(void*);
