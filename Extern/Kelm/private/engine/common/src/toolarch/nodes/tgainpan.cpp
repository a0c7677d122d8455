/*
 * Applies a volume and a left/right gain to the 16-bit frames of a single input. AddInput stores
 * the input with its channel count, the setters only store values, and a read that gets past the
 * state and input checks derives the effective gains and their 14-bit words anew. ReadFrames then
 * pulls the same number of frames from the input into a buffer the node owns, and Convert writes
 * them to the caller's buffer by copy, duplication or scaling. The format has to be set before an
 * input is added, since the input is checked against it.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tgainpan.h"

#include "Extern/Kelm/private/engine/common/src/playback/sndlevels.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::int32_t kUnity14 = 0x4000;

// Gain is std::int16_t when both gains fit 16 bits (below 2.0): the products are then 16-bit lanes whose
// high halves the compiler takes eight at a time; larger gains take 32-bit products.
template <typename Gain> inline std::int16_t Exact(std::int16_t sample, Gain gain)
{
    // With sample 1003 and gain 0x2000 (0.5) the product is 8216576, and the shift by 14 gives
    // 501.
    return static_cast<std::int16_t>((std::int32_t{sample} * gain) >> 14);
}

// The grouped form drops the two lowest bits of the exact one; only the low 14 bits of the high half
// reach the result, so the high half may be cut to 16 bits first.
template <typename Gain> inline std::int16_t Packed(std::int16_t sample, Gain gain)
{
    // For the same 1003 x 0x2000 the shift by 16 gives 125 and the shift back 500, one less than
    // Exact.
    const auto high = static_cast<std::int16_t>((std::int32_t{sample} * gain) >> 16);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(high) << 2);
}

// Indices in std::size_t and no aliasing between input and output, so the loops become vector code. Kept
// out of line: inlined, the compiler sees that a 16-bit gain widens back to the 32-bit one and merges both
// forms into the slower one.
template <typename Gain>
[[gnu::noinline]] void Scale(const std::int16_t* __restrict in, std::int16_t* __restrict out,
                             std::size_t count, std::uint32_t inputChannels, std::uint32_t outputChannels,
                             Gain left, Gain right)
{
    // Mono to mono takes the left gain alone, exact for all samples.
    if (inputChannels == 1 && outputChannels == 1)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            out[i] = Exact(in[i], left);
        }
        return;
    }
    if (inputChannels == 1)
    {
        // Whole groups of four frames packed, the frames after the last group exact.
        const std::size_t grouped = count / 4 * 4;
        for (std::size_t i = 0; i < grouped; ++i)
        {
            out[2 * i] = Packed(in[i], left);
            out[2 * i + 1] = Packed(in[i], right);
        }
        for (std::size_t i = grouped; i < count; ++i)
        {
            out[2 * i] = Exact(in[i], left);
            out[2 * i + 1] = Exact(in[i], right);
        }
        return;
    }
    // A stereo input is packed to the end, with no exact tail.
    for (std::size_t i = 0; i < count; ++i)
    {
        out[2 * i] = Packed(in[2 * i], left);
        out[2 * i + 1] = Packed(in[2 * i + 1], right);
    }
}

bool Fits16(std::int32_t gain)
{
    // 2.0 is 0x8000, or 32768, the first gain that no longer fits.
    return gain >= -32768 && gain <= 32767;
}
} // namespace

int TGainPanBase::AddInput(SSource* in)
{
    if (input || !in)
    {
        return -1;
    }
    SndFormat inFormat;
    in->GetFormat(inFormat);
    if (!IsFormatCompatible(inFormat) || inFormat.channels == 0 || inFormat.channels > format.channels)
    {
        return -1;
    }
    // One input at most, so its id is 0, the one id RemoveInput accepts.
    input = in;
    ++inputCount;
    inputChannels = inFormat.channels;
    inputBytesPerFrame = inFormat.channels * 2;
    return 0;
}

bool TGainPanBase::ReplaceInput(SSource* in, int)
{
    return SND_ReplaceSingleInput(this, in, input);
}

bool TGainPanBase::RemoveInput(int id)
{
    if (id != 0 || !input)
    {
        return false;
    }
    input = nullptr;
    --inputCount;
    return true;
}

bool TGainPanBase::IsFormatCompatible(const SndFormat& candidate)
{
    return candidate.tag == format.tag && candidate.bits == format.bits && candidate.rate == format.rate;
}

bool TGainPanBase::SetFormat(const SndFormat& candidate)
{
    if (!SSource::SetFormat(candidate))
    {
        return false;
    }
    outputBytesPerFrame = candidate.channels * 2;
    return true;
}

void TGainPanBase::SetVolume(SndReal level)
{
    // Stored as a linear factor; the gains change at the next read.
    volume = SND_fn_rDbToAmplitudeSnd(level);
}

void TGainPanBase::SetPosition(SndReal seconds)
{
    if (input)
    {
        input->SetPosition(seconds);
    }
}

SndReal TGainPanBase::GetPosition()
{
    return input ? input->GetPosition() : SND_kPositionUnknown;
}

void TGainPanBase::SetGains(SndReal left, SndReal right)
{
    gainLeft = left;
    gainRight = right;
}

void TGainPanBase::GetGains(SndReal& left, SndReal& right)
{
    left = gainLeft;
    right = gainRight;
}

// The values of the last read, so a SetGains or SetVolume since then does not show yet.
void TGainPanBase::GetEffectiveGains(SndReal& left, SndReal& right)
{
    left = effectiveLeft;
    right = effectiveRight;
}

TGainPan::~TGainPan()
{
    SND_fn_vFreeSnd(forwarded_.buffer);
}

void TGainPan::Convert(const std::int16_t* in, std::int16_t* out, std::uint32_t frames) const
{
    const std::size_t count = frames;
    // The words have lost the two lowest bits, so effective gains from 0x10000 to 0x10003 all
    // count as unity.
    if (gainLeft14 == kUnity14 && gainRight14 == kUnity14)
    {
        if (inputChannels == format.channels)
        {
            std::memcpy(out, in, count * outputBytesPerFrame);
            return;
        }
        for (std::size_t i = 0; i < count; ++i)
        {
            out[2 * i] = in[i];
            out[2 * i + 1] = in[i];
        }
        return;
    }
    // Scale takes one gain type for both sides, so one large gain moves both to 32 bits.
    if (Fits16(gainLeft14) && Fits16(gainRight14))
    {
        Scale(in, out, count, inputChannels, format.channels, static_cast<std::int16_t>(gainLeft14),
              static_cast<std::int16_t>(gainRight14));
        return;
    }
    Scale(in, out, count, inputChannels, format.channels, gainLeft14, gainRight14);
}

int TGainPan::ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource*)
{
    produced = 0;
    if (state == SND_kNodeEnded || state == SND_kNodePaused)
    {
        return state;
    }
    if (!input)
    {
        return SND_kReadError;
    }
    if (volume == SND_C_ONE)
    {
        effectiveLeft = gainLeft;
        effectiveRight = gainRight;
    }
    else
    {
        effectiveLeft = SND_fn_rMulRealRealSnd(volume, gainLeft);
        effectiveRight = SND_fn_rMulRealRealSnd(volume, gainRight);
    }
    // From 16.16 to the 14-bit word: 0x10000 becomes 0x4000.
    gainLeft14 = effectiveLeft >> 2;
    gainRight14 = effectiveRight >> 2;

    const std::size_t wanted = static_cast<std::size_t>(request.count) * inputBytesPerFrame;
    if (wanted > bufferBytes_)
    {
        // Pointer and size are cleared before the allocation: if it throws, the destructor must
        // not free the old block again.
        SND_fn_vFreeSnd(forwarded_.buffer);
        forwarded_.buffer = nullptr;
        bufferBytes_ = 0;
        forwarded_.buffer = SND_fn_pvMallocSnd(wanted);
        bufferBytes_ = wanted;
    }
    forwarded_.count = request.count;
    std::uint32_t got = 0;
    const int status = input->ReadFrames(forwarded_, got, this);
    // Silence is passed on for the full count and nothing is written to the caller's buffer, so
    // the caller has to go by the status.
    if (status == SND_kReadSilence)
    {
        produced = request.count;
        return status;
    }
    // The end is latched, so later reads stop at the top; frames that came with this status are
    // still converted below.
    if (status == SND_kReadEndNow || status == SND_kReadEnded)
    {
        state = SND_kNodeEnded;
    }
    got = std::min(got, request.count);
    if (got == 0)
    {
        return status;
    }
    Convert(static_cast<const std::int16_t*>(forwarded_.buffer), static_cast<std::int16_t*>(request.buffer),
            got);
    produced = got;
    return status;
}

int SND_CreateGainPan(SSource** out, const SndFormat& format)
{
    *out = nullptr;
    SSource* node = new TGainPan;
    if (!node->SetFormat(format))
    {
        SND_DestroyNode(&node);
        return -1;
    }
    *out = node;
    return 0;
}
