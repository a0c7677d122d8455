// The inner loop of the software mixer: one voice (8- or 16-bit PCM, mono or stereo) resampled by linear
// interpolation at a fixed step and added into a stereo float accumulator, with the two gains (and the
// reverb send) ramped linearly over the block, so that a gain change never steps.
#pragma once

#include <cstdint>

struct MixVoice
{
    const std::uint8_t* data = nullptr;
    std::uint32_t frames = 0;   // whole frames in the data
    std::uint16_t channels = 1; // 1 or 2
    std::uint16_t bits = 16;    // 8 (unsigned) or 16 (signed)
    bool looping = false;
    std::uint64_t position = 0; // frames, 32.32 fixed point
    std::uint64_t step = 0;     // frames per output frame, 32.32 fixed point
    // Gains at the start and at the end of the block.
    float leftFrom = 0, leftTo = 0, rightFrom = 0, rightTo = 0;
    float sendFrom = 0, sendTo = 0;
};

inline constexpr std::uint64_t kMixOne = std::uint64_t{1} << 32;

// Adds `count` frames of the voice into `stereo` (interleaved left, right) and, when `send` is not null,
// its mono sum times the send gain into `send`. Advances the position; a looping voice wraps, a one-shot
// voice stops at its end: the answer is then true and the rest of the block is left untouched.
bool MIX_Voice(MixVoice& voice, float* stereo, float* send, std::uint32_t count);

// Converts the accumulator to 16-bit samples, saturating: stereo when channels is 2, the mean of the two
// sides when 1.
void MIX_ToPcm16(const float* stereo, std::uint32_t count, std::uint16_t channels, std::int16_t* out);

// 10^(hundredths of a dB / 2000); -10000 and below are silence.
float MIX_MillibelsToGain(float millibels);
