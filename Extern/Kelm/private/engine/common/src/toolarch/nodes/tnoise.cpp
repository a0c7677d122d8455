/*
 * Produces random samples scaled by an envelope counted from the last excitation. Excite sets the
 * level and restarts sampleCount; ReadFrames hands Fill a generator that ends the noise once its
 * level is under one sample step.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tnoise.h"

#include <algorithm>
#include <cmath>

void TNoise::Excite(float a, float newDecay)
{
    if (active)
    {
        const float rate = format.rate ? static_cast<float>(format.rate) : 1.0f;
        // With amplitude 0.5 and decay -2, half a second leaves 0.184; adding 0.3 gives 0.484.
        amplitude = std::min(a + amplitude * std::exp(decay * static_cast<float>(sampleCount) / rate), 1.0f);
    }
    else
    {
        amplitude = std::min(a, 1.0f);
    }
    active = amplitude > 0.0f;
    decay = newDecay;
    sampleCount = 0;
}

int TNoise::ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource*)
{
    const float rate = static_cast<float>(format.rate);
    return Fill(request, produced, [&](float& sample) {
        const float level = decay >= 0.0f
                                ? amplitude * 32767.0f
                                : amplitude * std::exp(decay * static_cast<float>(sampleCount) / rate) * 32767.0f;
        // From amplitude 1.0 at decay -10 this comes after about 1.04 seconds.
        if (level < 1.0f)
        {
            return false;
        }
        sample = (1.0f - 2.0f * SND_NextRandom()) * level;
        return true;
    });
}

int SND_CreateNoise(SSource** out, const SndFormat& format)
{
    return SND_MakeSynthNode<TNoise>(out, format);
}
