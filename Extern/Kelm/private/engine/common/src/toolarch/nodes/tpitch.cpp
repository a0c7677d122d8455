/*
 * Keeps the single input and the numbers a concrete pitch node converts by. AddInput derives the
 * ratio from the two rates, SetDynamicPitch sets the pitch, and both recompute the step as their
 * product. The exact flag tells the concrete node whether its copy and shift paths may be used.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tpitch.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"

namespace
{
constexpr float kHighestPitch = 128.0f;
constexpr float kLowestPitch = 0.008f;

std::uint32_t StepOf(std::uint32_t pitch, SndReal ratio)
{
    return static_cast<std::uint32_t>(SND_fn_rMulRealRealSnd(static_cast<SndReal>(pitch), ratio));
}
}

int TPitch::AddInput(SSource* in)
{
    SndFormat inFormat;
    if (SND_AddSingleInput(this, input, in, &inFormat) != 0)
    {
        return -1;
    }
    // The node's own format must be set before this, as the ratio is taken from it here.
    ratio = SND_fn_rDivRealRealSnd(static_cast<SndReal>(inFormat.rate), static_cast<SndReal>(format.rate));
    exact = ratio == SND_C_ONE / 4 || ratio == SND_C_ONE / 2 || (ratio & 0xFFFF) == 0 ? 1 : 0;
    step = StepOf(pitch, ratio);
    return 0;
}

bool TPitch::ReplaceInput(SSource* in, int)
{
    return SND_ReplaceSingleInput(this, in, input);
}

bool TPitch::RemoveInput(int id)
{
    if (!input || id != 0)
    {
        return false;
    }
    input = nullptr;
    inputCount = 0;
    return true;
}

bool TPitch::IsFormatCompatible(const SndFormat& candidate)
{
    // The rate is left out, since converting it is this node's work.
    return candidate.tag == format.tag && candidate.bits == format.bits && candidate.channels == format.channels;
}

bool TPitch::SetFormat(const SndFormat& candidate)
{
    if (!SSource::SetFormat(candidate))
    {
        return false;
    }
    channels = candidate.channels;
    bytesPerFrame = candidate.channels * 2;
    return true;
}

void TPitch::SetPosition(SndReal seconds)
{
    if (input)
    {
        input->SetPosition(seconds);
    }
}

SndReal TPitch::GetPosition()
{
    return input ? input->GetPosition() : SND_kPositionUnknown;
}

// A request for mode 1 can be refused: ratio 1.0 with step 6144 gives 6144, no multiple of 4096,
// so exact becomes 0.
bool TPitch::SetExact(int mode)
{
    if (mode != 1)
    {
        exact = mode;
        return true;
    }
    // A 32-bit product, as the step is meant to stay small; it wraps like the original's.
    const std::uint32_t v = (static_cast<std::uint32_t>(ratio) * step) >> 16;
    exact = v == 1024 || v == 2048 || (v % SND_kPitchOne) == 0 ? 1 : 0;
    return exact == 1;
}

void TPitch::SetQuality(int value)
{
    quality = value;
}

void TPitch::SetDynamicPitch(SndReal factor)
{
    float f = static_cast<float>(factor) / 65536.0f;
    if (f > kHighestPitch || f < kLowestPitch)
    {
        SND_fn_vDisplayError(29, "Dynamic Pitch is too high or too low.");
        f = f > kHighestPitch ? kHighestPitch : kLowestPitch;
    }
    // Adding 0.5 rounds to the nearest step: 1.5 gives 6144, and the lower limit gives 33, so the
    // pitch is never 0.
    pitch = static_cast<std::uint32_t>(f * 4096.0f + 0.5f);
    step = StepOf(pitch, ratio);
    if (step != SND_kPitchOne)
    {
        // This holds for whole steps such as 8192 too; SetExact(1) has to be called afterwards to
        // get the copy path back.
        exact = 0;
    }
}
