// Switches: the element whose key matches a switch value of the parameters (or the default key's) plays;
// a dynamic switch changes element when the value changes.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"

#include <cstdint>

struct SndPlayHandle;
struct SndResource;

struct SndSwitchRecord
{
    SndPlayHandle* handle;
    SndResource* child; // null: none
    SndResource* resource;
    std::int32_t priority;
    std::int32_t drop;
    SndReal volume; // the switch's offset applied to the child
    std::int32_t noChild;
};

// The element for the parameters and the switch's volume offset.
SndResource* SND_ResolveSwitch(const SndResource& resource, const SndPar& par, SndReal& volume);
std::intptr_t SND_PlaySwitch(std::int32_t link, SndResource* resource, const SndPar& par, std::int32_t priority,
                             std::int32_t drop, const void* dynamicValues);
std::int32_t SND_UpdateSwitch(std::intptr_t record, const SndPar& par, const void* dynamicValues);
std::int32_t SND_IsSwitchPlaying(std::intptr_t record);
std::int32_t SND_StopSwitch(std::intptr_t record);
void SND_PauseSwitch(std::intptr_t record);
void SND_ResumeSwitch(std::intptr_t record);
SndReal SND_GetSwitchStatus(std::intptr_t record);
