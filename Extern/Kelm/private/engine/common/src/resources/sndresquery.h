// Questions about a resource: its cost, where its data is, how it plays. Containers answer for their
// children; a chain of children deeper than any project builds (a loop in a damaged bank) stops there.
#pragma once

#include "Extern/Kelm/private/engine/common/src/resources/snddescriptor.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndreal.h"

#include <cstdint>

struct SndResource;

// The streamed word of a descriptor read as one of the given type: a sample's word 36, a MultiTrack's word
// 44; 0 for other types.
std::int32_t SND_StreamedWord(const SndResDescriptor& descriptor, std::int32_t type);

extern "C"
{
// 1 for samples, MultiTracks and synths (each takes one hardware voice), else 0.
std::int32_t SND_fn_lGetVoiceCostSnd(const SndResource* resource);
// Whether the data is streamed from a file of its own: a sample's word 36, a MultiTrack's word 44.
std::int32_t SND_fn_bIsStreamedSnd(const SndResDescriptor* descriptor);
// The loaded word of the resource (as the data it stands for); null for null.
void* SND_fn_pGetResDataSnd(const SndResource* resource);
// Which sub-block holds the data: 0, 1 or 2; -2 with a report when there is none.
std::int32_t SND_fn_lGetSubBlockKindSnd(const SndResDescriptor* descriptor);
// 1 one-shot, 2 looping, 0 undetermined; containers combine their children.
std::int32_t SND_fn_lGetPlayModeSnd(const SndResource* resource);
// ORs the render flags of the resource, and of every child of a container, into the word.
void SND_fn_vGetRenderFlagsSnd(const SndResource* resource, std::uint32_t* flags);
// Seconds; -1.0 when the resource has no fixed duration.
SndReal SND_fn_rGetDurationSnd(const SndResource* resource);
// Channels of a sample; 0 for other types and null.
std::int32_t SND_fn_lGetChannelCountSnd(const SndResource* resource);
}
