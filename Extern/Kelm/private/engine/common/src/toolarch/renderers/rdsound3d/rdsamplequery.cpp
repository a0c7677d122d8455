/*
 * Answers each question from the sample's or resource's own fields, changing neither and taking no
 * lock.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsamplequery.h"

#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"

bool SND_IsMono3DSample(const SndSample& sample)
{
    return sample.is3D && sample.channels == 1;
}

SndReal SND_GetSampleDuration(const SndSample& sample)
{
    if (sample.frequency == 0)
    {
        return 0;
    }
    // Scales to 16.16 in 64 bits, so long samples do not overflow before the division: 22050
    // frames at 44100 Hz give 32768, half a second.
    return static_cast<SndReal>(
        static_cast<std::int64_t>(std::uint64_t{sample.block.sizeFrames} * 65536 / sample.frequency));
}

SndFormat SND_GetSampleFormat(const SndSample& sample)
{
    SndFormat format{};
    format.bits = sample.bits;
    format.channels = sample.channels;
    // Tag 1 is PCM, the one format for which InitDirectSound fills its wave header.
    format.tag = 1;
    format.rate = sample.frequency;
    return format;
}

void SND_AddSampleRenderFlags(const SndSample& sample, std::uint32_t* flags)
{
    if (sample.block.streamed)
    {
        *flags |= sample.software ? 1u : 2u;
    }
    else
    {
        *flags |= 4u;
    }
}

std::uint32_t SND_GetSampleChannels(const SndSample& sample)
{
    return sample.channels;
}

std::uint32_t SND_GetSampleReverb(const SndSample& sample)
{
    return sample.reverb;
}

bool SND_IsResourceLoaded(const SndResource& resource)
{
    return resource.loaded != 0;
}
