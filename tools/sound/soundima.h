// The sound library's IMA-ADPCM container, written for tests and demo data: a 28-byte header (version 5,
// the stereo flag, each channel's first predictor and step index, the final-sample flag and value), ten
// frames of plain PCM, then 4-bit codes. Each code is the one whose decoded value comes nearest the input,
// every code tried with the difference (2 x code + 1) x step / 8.
#pragma once

#include <cstdint>
#include <vector>

namespace tvm_tools
{

struct SoundImaEncoded
{
    std::vector<std::uint8_t> bytes;
    std::vector<std::int16_t> decoded; // what a decoder gives back, interleaved
};

// Interleaved 16-bit samples. A mono input whose coded part has an odd length keeps its last sample as
// the final sample (unless useFinalSample is false, when it is dropped).
SoundImaEncoded EncodeSoundIma(const std::vector<std::int16_t>& samples, std::uint32_t channels, int initialIndex = 0,
                               bool useFinalSample = true);

} // namespace tvm_tools
