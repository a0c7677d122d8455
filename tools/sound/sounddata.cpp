/*
 * Generates test signals as PCM bytes. Each public function supplies a formula for the value at a
 * frame, and Render does the clamping, the scaling and the copying to the channels.
 */
#include "tools/sound/sounddata.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace tvm_tools
{

namespace
{
// value in [-1, 1] per frame, written on every channel.
std::vector<uint8_t> Render(const SoundPcm& pcm, std::uint32_t frames,
                            const std::function<double(std::uint32_t)>& value)
{
    const std::size_t bytesPerSample = pcm.bits / 8;
    std::vector<uint8_t> bytes;
    bytes.reserve(std::size_t{frames} * pcm.channels * bytesPerSample);
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        // Called once per frame, in rising order, which SoundNoise needs because its function
        // carries state from frame to frame.
        const double v = std::clamp(value(i), -1.0, 1.0);
        for (std::uint32_t c = 0; c < pcm.channels; ++c)
        {
            if (pcm.bits == 8)
            {
                // Full scale maps to 1 and 255 with silence at 128, so the two halves are
                // symmetric; 16 bits likewise use -32767 to 32767.
                bytes.push_back(static_cast<uint8_t>(std::lround(128.0 + v * 127.0)));
            }
            else
            {
                const auto sample = static_cast<std::int16_t>(std::lround(v * 32767.0));
                bytes.push_back(static_cast<uint8_t>(sample & 0xFF));
                bytes.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
            }
        }
    }
    return bytes;
}
} // namespace

std::vector<uint8_t> SoundTone(const SoundPcm& pcm, double frequency, double level, std::uint32_t frames)
{
    return Render(pcm, frames,
                  [&](std::uint32_t i) { return level * std::sin(2.0 * std::numbers::pi * frequency * i / pcm.rate); });
}

std::vector<uint8_t> SoundNoise(const SoundPcm& pcm, double level, std::uint32_t frames, std::uint32_t seed)
{
    return Render(pcm, frames,
                  [&](std::uint32_t)
                  {
                      // Steps the function's own copy of the seed, so equal seeds repeat the same
                      // noise. The top 24 bits, 0 to 16777215, then map to -1 to 1.
                      seed = seed * 1664525u + 1013904223u;
                      return level * (static_cast<double>(seed >> 8) / 8388607.5 - 1.0);
                  });
}

std::vector<uint8_t> SoundClick(const SoundPcm& pcm, double level, std::uint32_t frames, std::uint32_t at)
{
    // A position at or past the frame count gives plain silence.
    return Render(pcm, frames, [&](std::uint32_t i) { return i == at ? level : 0.0; });
}

std::vector<uint8_t> SoundSweep(const SoundPcm& pcm, double from, double to, double level, std::uint32_t frames)
{
    // The phase is the integral of the frequency.
    const double duration = static_cast<double>(frames) / pcm.rate;
    return Render(pcm, frames,
                  [&](std::uint32_t i)
                  {
                      const double t = static_cast<double>(i) / pcm.rate;
                      // From 100 to 300 Hz over one second the phase ends at 100 + 100 = 200
                      // cycles, the mean frequency times the duration.
                      const double phase = 2.0 * std::numbers::pi * (from * t + (to - from) * t * t / (2.0 * duration));
                      return level * std::sin(phase);
                  });
}

} // namespace tvm_tools
