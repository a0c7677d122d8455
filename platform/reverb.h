// The small stereo reverb behind the EAX listener properties (see platform/eax.h for what drives what):
// early reflections as one tap, a four-line feedback delay network for the late reverb, two input all-pass
// stages for diffusion and a one-pole high shelf on the send for room HF.
#pragma once

#include "platform/eax.h"

#include <cstdint>
#include <vector>

class SoundReverb
{
public:
    SoundReverb() = default;
    // Sizes the delay lines for the output rate and clears the state.
    void Prepare(std::uint32_t rate);
    // Takes effect at the next Process; the levels are faded over that block.
    void Configure(const EAXLISTENERPROPERTIES& properties);
    // Whether the current settings can make any sound (the disabled preset cannot).
    bool Audible() const { return m_audible || m_levelsFrom.reflections > 0.0f || m_levelsFrom.reverb > 0.0f; }
    // The send level of the listener (its room), applied by the caller per buffer.
    float ListenerRoomGain() const { return m_levels.room; }
    // Adds the reverb of the mono `send` block into `stereo`.
    void Process(const float* send, float* stereo, std::uint32_t count);

private:
    struct Levels
    {
        float room = 0;
        float reflections = 0;
        float reverb = 0;
    };
    struct Line
    {
        std::vector<float> samples;
        std::uint32_t length = 1;
        std::uint32_t at = 0;
        float feedback = 0;
        float damping = 0; // one-pole low-pass coefficient in the loop
        float state = 0;
    };
    struct AllPass
    {
        std::vector<float> samples;
        std::uint32_t length = 1;
        std::uint32_t at = 0;
    };

    std::uint32_t m_rate = 44100;
    std::vector<float> m_pre; // the input delay: reflections tap, then the late input tap
    std::uint32_t m_preAt = 0;
    std::uint32_t m_reflectionsDelay = 0;
    std::uint32_t m_reverbDelay = 0;
    AllPass m_diffusers[2];
    float m_diffusion = 0;
    Line m_lines[4];
    float m_shelfGain = 1; // room HF
    float m_shelfCoefficient = 0;
    float m_shelfState = 0;
    Levels m_levels;
    Levels m_levelsFrom;
    bool m_audible = false;
};
