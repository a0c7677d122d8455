// Reads the PCM data of a RIFF/WAVE file (format tag 1, 8 or 16 bits, 1 or 2 channels) for the sound
// description's samples. Every chunk size is checked against the file.
#pragma once

#include "tools/sound/sounddata.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

struct SoundWavData
{
    SoundPcm pcm;
    std::vector<std::uint8_t> data; // whole frames only
};

// Throws std::runtime_error saying what is wrong.
SoundWavData ReadSoundWav(const std::vector<std::uint8_t>& file);

} // namespace tvm_tools
