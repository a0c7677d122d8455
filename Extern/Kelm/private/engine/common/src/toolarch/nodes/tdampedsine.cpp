/*
 * Computes each sample directly from the time since the last excitation, as a sine times a falling
 * exponential. Excite sets up the values that ReadFrames hands to Fill through its sample
 * function.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tdampedsine.h"

#include <cmath>

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kQuarterPi = 0.78539816f;
constexpr float kSilence = 32.0f;
} // namespace

void TDampedSine::Excite(float a, float frequency)
{
    // A weak excitation or one without a frequency also silences a tone that is still ringing.
    active = a > 0.001f && frequency > 0.0f;
    if (!active)
    {
        return;
    }
    sampleCount = 0;
    omega = kTwoPi * frequency;
    // The decay follows the frequency, so at a = 1 the tone lasts about 1.3 periods at any pitch.
    decay = -omega;
    // The envelope times the sine peaks at omega t = pi / 4.
    amplitude = a * 32768.0f / (std::sin(kQuarterPi) * std::exp(-kQuarterPi));
}

int TDampedSine::ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource*)
{
    const float rate = static_cast<float>(format.rate);
    return Fill(request, produced, [&](float& sample) {
        const float t = static_cast<float>(sampleCount) / rate;
        const float envelope = amplitude * std::exp(decay * t);
        // Tests the envelope and not the sample, because the sine passes through zero while the
        // tone still sounds, starting with its first sample.
        if (envelope < kSilence)
        {
            return false;
        }
        sample = std::sin(omega * t) * envelope;
        return true;
    });
}

int SND_CreateDampedSine(SSource** out, const SndFormat& format)
{
    return SND_MakeSynthNode<TDampedSine>(out, format);
}
