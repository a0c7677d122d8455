// Questions about a sample resource's data that the manager's resource questions ask.
#pragma once

#include "Extern/Kelm/private/engine/common/src/runtime/sndreal.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/sndformat.h"

#include <cstdint>

struct SndResource;
struct SndSample;

// 3-D flag set and one channel.
bool SND_IsMono3DSample(const SndSample& sample);
// Total frames / frequency, in seconds.
SndReal SND_GetSampleDuration(const SndSample& sample);
SndFormat SND_GetSampleFormat(const SndSample& sample);
// ORs 1 (streamed, software mixed), 2 (streamed, not software mixed) or 4 (data in memory).
void SND_AddSampleRenderFlags(const SndSample& sample, std::uint32_t* flags);
std::uint32_t SND_GetSampleChannels(const SndSample& sample);
// The word that becomes a 3-D buffer's room switch.
std::uint32_t SND_GetSampleReverb(const SndSample& sample);
bool SND_IsResourceLoaded(const SndResource& resource);
