/*
 * Turns a mono send block into stereo reverb that is added to the output. Each sample passes the
 * room HF shelf into a delay buffer with two taps: the early one goes straight to both channels,
 * the late one runs through two all-pass stages into four damped, cross-fed delay lines. Prepare
 * must run first, since Configure limits its delays by the buffer sizes; Process then fades from
 * the previous levels to the new ones over one block.
 */
#include "platform/reverb.h"

#include "platform/mixer.h"

#include <algorithm>
#include <cmath>

namespace
{
// Line lengths of a mid-sized room (environment size 7.5 m), in seconds; mutually prime at common rates.
constexpr float kLineSeconds[4] = {0.0297f, 0.0371f, 0.0411f, 0.0437f};
constexpr float kAllPassSeconds[2] = {0.0050f, 0.0017f};
constexpr float kReferenceSize = 7.5f;
// A size of 100 m stretches the lines about 13.3 times. Prepare allocates for that, so Configure
// can change the lengths without reallocating.
constexpr float kLargestScale = 100.0f / kReferenceSize;
constexpr float kPreDelaySeconds = 0.3f + 0.1f; // the longest reflections delay plus reverb delay
constexpr float kPi = 3.14159265358979f;
} // namespace

void SoundReverb::Prepare(std::uint32_t rate)
{
    m_rate = rate;
    m_pre.assign(static_cast<size_t>(kPreDelaySeconds * static_cast<float>(rate)) + 2, 0.0f);
    m_preAt = 0;
    for (int i = 0; i < 4; ++i)
    {
        m_lines[i].samples.assign(static_cast<size_t>(kLineSeconds[i] * kLargestScale * static_cast<float>(rate)) + 2,
                                  0.0f);
        m_lines[i].at = 0;
        m_lines[i].state = 0;
    }
    for (int i = 0; i < 2; ++i)
    {
        m_diffusers[i].samples.assign(static_cast<size_t>(kAllPassSeconds[i] * static_cast<float>(rate)) + 2, 0.0f);
        // The ring holds one sample more than the delay: at 44100 Hz the first stage has 222
        // samples and a delay of 221.
        m_diffusers[i].length = static_cast<std::uint32_t>(m_diffusers[i].samples.size() - 1);
        m_diffusers[i].at = 0;
    }
    m_shelfState = 0;
}

void SoundReverb::Configure(const EAXLISTENERPROPERTIES& p)
{
    const float rate = static_cast<float>(m_rate);
    m_levels.room = MIX_MillibelsToGain(static_cast<float>(p.lRoom));
    m_levels.reflections = MIX_MillibelsToGain(static_cast<float>(p.lReflections));
    m_levels.reverb = MIX_MillibelsToGain(static_cast<float>(p.lReverb));
    m_audible = m_levels.room > 0.0f && (m_levels.reflections > 0.0f || m_levels.reverb > 0.0f);

    // The reverb delay counts from the reflections, so the two add up; the limit keeps each tap
    // inside the ring.
    const std::uint32_t preLimit = static_cast<std::uint32_t>(m_pre.size() - 1);
    m_reflectionsDelay = std::min(preLimit, static_cast<std::uint32_t>(p.flReflectionsDelay * rate));
    m_reverbDelay = std::min(preLimit, m_reflectionsDelay + static_cast<std::uint32_t>(p.flReverbDelay * rate));

    const float scale = p.flEnvironmentSize / kReferenceSize;
    const float decay = p.flDecayTime;
    // Ratios above 1 are cut to 1, which keeps high from exceeding low and the damping from going
    // negative.
    const float decayHF = decay * std::min(p.flDecayHFRatio, 1.0f);
    for (int i = 0; i < 4; ++i)
    {
        Line& line = m_lines[i];
        line.length = std::clamp<std::uint32_t>(static_cast<std::uint32_t>(kLineSeconds[i] * scale * rate), 16,
                                                static_cast<std::uint32_t>(line.samples.size() - 1));
        // The time of one trip round the line. A trip of 0.03 s with a decay of 1.5 s gives a gain
        // of 10^-0.06, about 0.87.
        const float seconds = static_cast<float>(line.length) / rate;
        // -60 dB after `decay` seconds for the low frequencies, after decay x HF ratio for the highest.
        const float low = std::pow(10.0f, -3.0f * seconds / decay);
        const float high = std::pow(10.0f, -3.0f * seconds / decayHF);
        line.feedback = low;
        // The low-pass lets (1 - damping) / (1 + damping) through at the highest frequency, which
        // this choice makes high / low; times the feedback, that is high. With equal decays the
        // damping is 0.
        line.damping = (low - high) / (low + high);
    }
    m_diffusion = 0.7f * p.flEnvironmentDiffusion;
    m_shelfGain = MIX_MillibelsToGain(static_cast<float>(p.lRoomHF));
    m_shelfCoefficient = std::exp(-2.0f * kPi * p.flHFReference / rate);
}

void SoundReverb::Process(const float* send, float* stereo, std::uint32_t count)
{
    const float ramp = 1.0f / static_cast<float>(count);
    const std::uint32_t size = static_cast<std::uint32_t>(m_pre.size());
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // Reaches 1 on the block's last sample: for a count of 4 it runs 0.25, 0.5, 0.75, 1.
        const float t = static_cast<float>(i + 1) * ramp;
        const float reflections = m_levelsFrom.reflections + (m_levels.reflections - m_levelsFrom.reflections) * t;
        const float reverb = m_levelsFrom.reverb + (m_levels.reverb - m_levelsFrom.reverb) * t;

        // Room HF: a high shelf made of a one-pole low-pass and the scaled remainder.
        const float input = send[i];
        m_shelfState = input + (m_shelfState - input) * m_shelfCoefficient;
        float x = m_shelfState + (input - m_shelfState) * m_shelfGain;

        // Written before the taps are read, so a delay of 0 returns the current sample.
        m_pre[m_preAt] = x;
        const auto tap = [&](std::uint32_t delay)
        { return m_pre[m_preAt >= delay ? m_preAt - delay : m_preAt + size - delay]; };
        const float early = tap(m_reflectionsDelay);
        float late = tap(m_reverbDelay);
        m_preAt = m_preAt + 1 == size ? 0 : m_preAt + 1;

        for (AllPass& stage : m_diffusers)
        {
            // The slot after the write position is the oldest one, written length samples ago.
            const std::uint32_t read = stage.at == stage.length ? 0 : stage.at + 1;
            const float delayed = stage.samples[read];
            const float w = late + m_diffusion * delayed;
            stage.samples[stage.at] = w;
            stage.at = read;
            late = delayed - m_diffusion * w;
        }

        float outs[4];
        for (int k = 0; k < 4; ++k)
        {
            Line& line = m_lines[k];
            const auto ring = static_cast<std::uint32_t>(line.samples.size());
            const std::uint32_t read = line.at >= line.length ? line.at - line.length : line.at + ring - line.length;
            const float raw = line.samples[read];
            line.state = raw * (1.0f - line.damping) + line.state * line.damping;
            outs[k] = line.state * line.feedback;
        }
        // An orthogonal (Householder) mix keeps the loop's energy, so the decay is set by the gains alone.
        const float sum = 0.5f * (outs[0] + outs[1] + outs[2] + outs[3]);
        for (int k = 0; k < 4; ++k)
        {
            Line& line = m_lines[k];
            // With outs of 1, 0, 0, 0 the sum is 0.5 and the lines get 0.5, -0.5, -0.5, -0.5,
            // whose squares still add up to 1; the late input comes on top.
            line.samples[line.at] = outs[k] - sum + late;
            line.at = line.at + 1 == line.samples.size() ? 0 : line.at + 1;
        }
        stereo[2 * i] += early * reflections + (outs[0] + outs[2]) * reverb;
        stereo[2 * i + 1] += early * reflections + (outs[1] + outs[3]) * reverb;
    }
    m_levelsFrom = m_levels;
    if (!m_audible)
    {
        Prepare(m_rate); // faded out: the next environment starts from silence
    }
}
