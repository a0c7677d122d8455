// What a container hands its children: the caller's parameters with the container's volume offset added,
// floored at silence.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"

SndPar SND_ChildPar(const SndPar& par, SndReal volume);
// The container's volume added to a level, floored at -96.0 dB.
SndReal SND_AddVolume(SndReal level, SndReal volume);

// The dynamic values that MultiLayers, switches and randoms receive: 32 parameters, then a condition mask.
struct SndDynamicValues
{
    std::int32_t values[32];
    std::uint32_t conditionMask;
};
