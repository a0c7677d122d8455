// The sound library's block ADPCM, written for tests and demo data: 8 lead bytes, a 48-byte header, then
// groups of a channel-state record (52 bytes per channel) and blocks of 4-bit or 6-bit codes in 32-bit
// little-endian words read from their top bit. Each code is chosen by running every code through the
// decoder's update and keeping the nearest; codes 15 (4-bit) and 63 (6-bit) are never written.
#pragma once

#include <cstdint>
#include <vector>

namespace tvm_tools
{

struct SoundAdpcmSettings
{
    std::uint32_t bits = 4;              // 4: the predictor coding (coding word 1); 6: the integrator (word 2)
    std::uint32_t channels = 1;          // 1 or 2
    bool midSide = false;                // stereo only
    std::uint32_t samplesPerBlock = 256; // all channels counted; a multiple of 8 for stereo
    std::uint32_t blocksPerGroup = 4;
    std::uint32_t version = 8;
};

struct SoundAdpcmEncoded
{
    std::vector<std::uint8_t> bytes;
    std::vector<std::int16_t> decoded; // what a decoder gives back, interleaved
};

// Interleaved 16-bit samples. The codes of a block are read in whole 32-bit words while a block keeps
// only (samples x bits / 8 + 1) bytes, so the input is cut to a whole number of words of codes (8 samples
// of 4 bits, 16 of 6 bits, all channels counted); samplesPerBlock must be such a number too.
SoundAdpcmEncoded EncodeSoundAdpcm(const std::vector<std::int16_t>& samples, const SoundAdpcmSettings& settings);

} // namespace tvm_tools
