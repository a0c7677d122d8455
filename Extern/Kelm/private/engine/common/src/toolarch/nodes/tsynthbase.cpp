/*
 * Holds the random generator, the sample conversion and the common behaviour of sources and
 * filters. A source keeps time by its own sample count, while a filter takes its position from its
 * input. Filters read through ReadToFilter, which calls ReadInput and decides whether there is
 * anything to process.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tsynthbase.h"

#include <algorithm>
#include <cmath>

namespace
{
// One sequence serves all callers, so each draw shifts what the others get next.
std::uint32_t g_seed = 0;

bool SameRate(const SndFormat& a, const SndFormat& b)
{
    return a.tag == b.tag && a.bits == b.bits && a.rate == b.rate;
}

bool IsMono(const SndFormat& format)
{
    return format.tag == 1 && format.bits == 16 && format.channels == 1;
}
} // namespace

float SND_NextRandom()
{
    // Unsigned wrap-around is the modulus of the generator. From seed 0 the first answer is about
    // 0.236.
    g_seed = g_seed * 1664525u + 1013904223u;
    return static_cast<float>(g_seed * (1.0 / 4294967296.0));
}

void SND_SetRandomSeed(std::uint32_t seed)
{
    g_seed = seed;
}

std::int16_t SND_SaturateSample(float value)
{
    // NaN fails both comparisons below and would reach the cast, so it is caught first.
    if (std::isnan(value))
    {
        return 0;
    }
    if (value >= 32767.0f)
    {
        return 32767;
    }
    if (value <= -32768.0f)
    {
        return -32768;
    }
    return static_cast<std::int16_t>(value);
}

bool TSynthSource::IsFormatCompatible(const SndFormat& candidate)
{
    // Channels are not compared here; IsFormatValid is what demands mono.
    return SameRate(format, candidate);
}

bool TSynthSource::IsFormatValid(const SndFormat& candidate)
{
    return IsMono(candidate);
}

SndReal TSynthSource::GetPosition()
{
    if (!active || format.rate == 0)
    {
        return SND_kPositionUnknown;
    }
    // 22050 samples at 44100 give 32768, half a second in 16.16.
    return static_cast<SndReal>((std::int64_t{sampleCount} << 16) / format.rate);
}

void TSynthSource::Stop()
{
    sampleCount = 0;
    active = false;
}

int TSynthSource::StateStatus() const
{
    // A paused or ended state doubles as the read status.
    return state == SND_kNodeRunning ? SND_kReadMore
           : state == SND_kNodePaused || state == SND_kNodeEnded ? state
                                                                  : SND_kReadError;
}

int TSynthFilter::AddInput(SSource* in)
{
    SndFormat inFormat;
    if (SND_AddSingleInput(this, input, in, &inFormat) != 0)
    {
        return -1;
    }
    // Samples are 16-bit, two bytes per channel; ReadInput sizes its buffer from this.
    inputBytesPerFrame = 2 * inFormat.channels;
    return 0;
}

bool TSynthFilter::ReplaceInput(SSource* in, int)
{
    return SND_ReplaceSingleInput(this, in, input);
}

bool TSynthFilter::RemoveInput(int id)
{
    return SND_RemoveSingleInput(this, input, id);
}

bool TSynthFilter::IsFormatCompatible(const SndFormat& candidate)
{
    return SameRate(format, candidate);
}

bool TSynthFilter::IsFormatValid(const SndFormat& candidate)
{
    return IsMono(candidate);
}

SndReal TSynthFilter::GetPosition()
{
    return input ? input->GetPosition() : SND_kPositionUnknown;
}

bool TSynthFilter::ReadToFilter(SndReadRequest& request, std::uint32_t& produced,
                                std::vector<std::int16_t>& samples, std::uint32_t& got, int& status)
{
    produced = 0;
    status = ReadInput(request.count, samples, got);
    if (status == SND_kReadSilence)
    {
        // Silence counts for the whole request, whatever number the input reported.
        produced = request.count;
    }
    return status == SND_kReadMore;
}

int TSynthFilter::ReadInput(std::uint32_t count, std::vector<std::int16_t>& samples, std::uint32_t& got)
{
    got = 0;
    if (!input)
    {
        return SND_kReadError;
    }
    // A mono filter reads mono input; the buffer holds one frame more for any wider one.
    samples.resize((std::size_t{count} + 1) * std::max<std::uint32_t>(inputBytesPerFrame / 2, 1));
    SndReadRequest forwarded{count, samples.data()};
    const int status = input->ReadFrames(forwarded, got, this);
    // Callers loop over got, so a larger answer from the input must not pass the count asked for.
    got = std::min(got, count);
    return status;
}
