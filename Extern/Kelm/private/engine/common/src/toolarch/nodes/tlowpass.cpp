/*
 * Filters 16-bit samples with two poles and two zeros; SetCutoff has to be called first, since the
 * coefficients start at zero and would give only silence.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tlowpass.h"

#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kCosQuarterPi = 0.70710678f;
} // namespace

void TLowPass::SetCutoff(float frequency)
{
    if (frequency == cutoff)
    {
        return;
    }
    cutoff = frequency;
    // A cutoff of 12000 Hz at a rate of 48000 gives about k = 1, c = 0.293, b0 = 0.293, b1 =
    // 0.586, a1 = 0 and a2 = 0.172.
    const float k = std::tan(kPi * frequency / static_cast<float>(format.rate));
    const float c = 1.0f / (1.0f + 2.0f * k * kCosQuarterPi + k * k);
    b0 = b2 = k * k * c;
    b1 = 2.0f * k * k * c;
    a1 = 2.0f * (k * k - 1.0f) * c;
    a2 = (1.0f - 2.0f * k * kCosQuarterPi + k * k) * c;
}

int TLowPass::ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource*)
{
    std::uint32_t got = 0;
    int status = SND_kReadMore;
    if (!ReadToFilter(request, produced, samples_, got, status))
    {
        return status;
    }
    auto* out = static_cast<std::int16_t*>(request.buffer);
    for (std::uint32_t n = 0; n < got; ++n)
    {
        const float x = samples_[n];
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        // y is kept unclamped; saturation touches only the output.
        y2 = y1;
        y1 = y;
        out[n] = SND_SaturateSample(y);
    }
    produced = got;
    return status;
}

int SND_CreateLowPass(SSource** out, const SndFormat& format)
{
    return SND_MakeSynthNode<TLowPass>(out, format);
}
