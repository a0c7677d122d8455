// Questions about a resource that need no more than its type and its stored words.
#pragma once

#include "Extern/Kelm/private/engine/common/src/resources/snddescriptor.h"

#include <cstdint>

struct SndResource;

extern "C"
{
// 1 for samples, MultiTracks and synths (each takes one hardware voice), else 0.
std::int32_t SND_fn_lGetVoiceCostSnd(const SndResource* resource);
// Whether the data is streamed from a file of its own: a sample's word 36, a MultiTrack's word 44.
std::int32_t SND_fn_bIsStreamedSnd(const SndResDescriptor* descriptor);
// Which sub-block holds the data: 0, 1 or 2; -2 with a report when there is none.
std::int32_t SND_fn_lGetSubBlockKindSnd(const SndResDescriptor* descriptor);
}
