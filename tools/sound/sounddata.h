// Sample data for the sound library's tests and demo data: PCM of 16 or 8 bits, mono or stereo,
// interleaved, little-endian (8-bit samples unsigned, centred on 128), each with a known frequency and
// level. Levels are peak amplitudes from 0 to 1 of full scale.
#pragma once

#include <cstdint>
#include <vector>

namespace tvm_tools
{

struct SoundPcm
{
    std::uint32_t rate = 44100;
    std::uint32_t channels = 1;
    std::uint32_t bits = 16;
};

// A sine of the frequency on every channel.
std::vector<uint8_t> SoundTone(const SoundPcm& pcm, double frequency, double level, std::uint32_t frames);
// White noise of the level from a fixed seed.
std::vector<uint8_t> SoundNoise(const SoundPcm& pcm, double level, std::uint32_t frames, std::uint32_t seed);
// Silence with one full-level frame at the given frame.
std::vector<uint8_t> SoundClick(const SoundPcm& pcm, double level, std::uint32_t frames, std::uint32_t at);
// A sine whose frequency moves linearly from one frequency to the other over the frames.
std::vector<uint8_t> SoundSweep(const SoundPcm& pcm, double from, double to, double level, std::uint32_t frames);

} // namespace tvm_tools
