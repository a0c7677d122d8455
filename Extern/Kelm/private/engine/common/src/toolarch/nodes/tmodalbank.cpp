/*
 * Runs the input through a bank of two-pole resonators, one per mode, and sums their outputs.
 * SetModes computes the coefficients when it gets a different set; ReadFrames feeds the input to
 * all modes and scales the sum by the gain. The y1 and y2 of each mode carry its ringing from one
 * read to the next.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tmodalbank.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kAudible = 32.0f;
} // namespace

void TModalBank::SetModes(float newGain, const SndModeSet* set)
{
    gain = newGain;
    if (set && set != prepared)
    {
        Prepare(*set);
    }
}

void TModalBank::Prepare(const SndModeSet& set)
{
    const std::size_t count = set.modes ? set.count : 0;
    // With the same count the modes keep y1 and y2, so they ring on under the new coefficients.
    if (count != modes.size())
    {
        modes.assign(count, Mode{0, 0, 0, 0, 0});
    }
    const float fs = static_cast<float>(format.rate);
    for (std::size_t i = 0; i < count; ++i)
    {
        const float f = set.modes[3 * i];
        const float amp = set.modes[3 * i + 1];
        const float d = set.modes[3 * i + 2];
        // d has to be negative for a mode to die away: -48 at 48000 Hz gives r = 0.999 per sample.
        const float r = std::exp(d / fs);
        const float theta = kTwoPi * f / fs;
        modes[i].c2 = r * r;
        modes[i].c1 = 2.0f * r * std::cos(theta);
        // A mode at or above half the rate would alias: it adds nothing.
        modes[i].b = f < fs / 2.0f ? r * std::sin(theta) * amp : 0.0f;
    }
    prepared = &set;
}

int TModalBank::ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource*)
{
    produced = 0;
    if (state != SND_kNodeRunning)
    {
        return state == SND_kNodePaused || state == SND_kNodeEnded ? state : SND_kReadError;
    }
    std::uint32_t got = 0;
    const int status = ReadInput(request.count, samples_, got);
    if (status == SND_kReadError)
    {
        return status;
    }
    if (status != SND_kReadMore && status != SND_kReadSilence)
    {
        return status;
    }
    const std::uint32_t count = request.count;
    if (status == SND_kReadSilence)
    {
        std::fill(samples_.begin(), samples_.begin() + count, 0);
    }
    else
    {
        std::fill(samples_.begin() + got, samples_.begin() + count, 0);
    }
    const bool loudInput = status != SND_kReadSilence &&
                           std::any_of(samples_.begin(), samples_.begin() + count,
                                       [](std::int16_t s) { return std::abs(s) >= kAudible; });
    // Both values are tested because a swinging mode can pass near zero on a single sample.
    const bool ringing = std::any_of(modes.begin(), modes.end(), [](const Mode& m) {
        return std::fabs(m.y1) >= kAudible || std::fabs(m.y2) >= kAudible;
    });
    produced = count;
    // Nothing to hear: the modes are not run and keep their small remainders.
    if (!loudInput && !ringing)
    {
        idle = true;
        return SND_kReadSilence;
    }
    idle = false;
    sum_.assign(count, 0.0f);
    for (Mode& m : modes)
    {
        for (std::uint32_t n = 0; n < count; ++n)
        {
            const float y = m.c1 * m.y1 - m.c2 * m.y2 + m.b * samples_[n];
            m.y2 = m.y1;
            m.y1 = y;
            sum_[n] += y;
        }
    }
    auto* out = static_cast<std::int16_t*>(request.buffer);
    for (std::uint32_t n = 0; n < count; ++n)
    {
        // Clamped only after the sum and the gain, so loud modes can cancel first.
        out[n] = SND_SaturateSample(sum_[n] * gain);
    }
    return SND_kReadMore;
}

int SND_CreateModalBank(SSource** out, const SndFormat& format)
{
    return SND_MakeSynthNode<TModalBank>(out, format);
}
